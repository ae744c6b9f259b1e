// SaveSlots: where the seven save slots keep their files, and how a slot's six files change as one
// set. What the files say is the player record's (campaign/CPlayer: Save, Load); this module only
// stores texts and tells which file a reader opens. Main thread only.
//
// A slot is the folder "\data\save<N>" (N = 0..6) with the files "save.pnd" (kind -1), "mother.pnd"
// (kind 0) and "sub1.pnd".."sub4.pnd" (kinds 1..4). The slot folder may be a link the player made:
// its files are then kept where the link leads. A game file of the slot is the entry the game reads
// under its name (the exact spelling, else the lowest case variant); it may be a link too, and is
// then written where it leads and stays a link. Everything else in the slot folder is the player's.
//
// A whole set is saved inside the slot folder, in four steps:
//   1. the six texts are written to the slot's hidden folder ".quorvex-new", each file synced;
//   2. the set is committed by renaming that folder to ".quorvex-ready": from here on readers take
//      the new game (readPath gives a committed file until it is in place);
//   3. each file is put in place: written over the game file, through its link when it is one;
//   4. ".quorvex-ready" goes.
// A kill or a crash at any moment leaves the old game or the new one, never a mixture: recover()
// (run by every save, load and list, and at the start) finishes a committed set and drops an
// uncommitted one. A save never renames or removes the slot folder or anything a link leads to; a
// missing slot folder is made in the game's own data folder, never along a link. What the six
// files cannot be put into is refused before anything changes, naming the file and what the player
// can do.
//
// Earlier versions saved by swapping the slot folder for a copy beside it ("save<N>.quorvex-new",
// the old one set aside as "save<N>.quorvex-old"). A slot left half swapped that way is put back:
// the old folder returns (it holds all the player kept there) and the unfinished copy is dropped;
// a copy with no old folder beside it returns when it holds all six files. Where that cannot be
// done (a read-only disk), readers take the whole copy where it is and a save is refused saying
// why, so the slot never shows as empty.
#pragma once
#include <array>
#include <string>

#include "engine/PlayerNotices.h"
#include "runtime/ItemFile.h"
#include "runtime/Numbers.h"

namespace SaveSlots {
inline constexpr Integer Count = 7;
inline constexpr Integer LastKind = 4;  // kinds -1 (save.pnd), 0 (mother.pnd), 1..4 (sub1..sub4.pnd)
using Texts = std::array<std::string, LastKind + 2>;  // index kind + 1

// Slot outside 0..6 or kind outside -1..4: VbError 9.
std::string folder(Integer slot);              // "\data\save2"
std::string file(Integer slot, Integer kind);  // "\data\save2\save.pnd"
std::string name(Integer slot);                // "save slot 3", as the player counts them

// The real path a reader opens for the file of a kind: a committed file not yet in place, the
// whole copy an earlier version left half swapped, else the slot's file. Opens nothing.
std::string readPath(Integer slot, Integer kind);
// The file of a kind, read whole from readPath for item by item reading. Raises as the file
// readers do (VbError 53 missing, 75 not a file or too large).
ItemReader reader(Integer slot, Integer kind);
// True when anything stands where readPath points for one of the six kinds: a file, a folder, a
// pipe, a link that leads nowhere. A slot without any holds no game. Opens nothing.
bool hasFiles(Integer slot);
// Why the slot folder cannot be used: the folder and the reason ("\data\save2", "a file, not a
// folder"; or "the folder cannot be read (permission denied)", "a link that leads back to itself,
// not a folder", "a link to a folder that is not there"); empty when it can, or when there is none.
// A linked slot names the folder its link leads to. Opens nothing but the folder.
FileProblem folderTrouble(Integer slot);

// The six texts saved as one set (see above). Raises VbError 75 (or 76 for a data folder that
// cannot be made) naming what refused, with the slot as it was.
void writeSet(Integer slot, const Texts& texts);
// One file of the slot replaced (atomically, through a link where it is one) where readPath points:
// a record saved alone, the deleted-slot marker. Raises as writeFileAtomic does.
void writeFile(Integer slot, Integer kind, const std::string& text);

// Puts the slot right after a save that was cut off (see above). tell: what stays in the way of the
// slot's next save (a committed set that cannot be put in place) is told to the player.
void recover(Integer slot, bool tell = false);
// The program's start: every slot recovered (telling what stays) and the temporaries that writes of
// the six files cut off by a kill left, beside where each file's write lands, removed.
void removeCutWrites();
}  // namespace SaveSlots
