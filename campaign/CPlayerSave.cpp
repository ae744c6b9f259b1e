// CPlayer save slots: CPlayer.Save and CPlayer.Load with the slot files of "\data\save<N>\".
//
// A slot is written as one set: the six texts are made in memory, written into a staging folder
// "save<N>.quorvex-new" beside the slot (each file synced), then the slot folder is swapped for it
// by two renames ("save<N>" -> "save<N>.quorvex-old", "save<N>.quorvex-new" -> "save<N>"). The
// retired folder's entries other than the game's own six files then move into the new slot, and
// the retired folder goes once it is empty: a save replaces the game and keeps whatever else the
// player keeps in the slot folder. The game's six files are the entries the game reads for them
// (Paths' entryNamed: the exact spelling, else the lowest of the names equal ignoring case); a
// "SAVE.PND" beside "save.pnd" is the player's. CPlayer::RecoverSlot finishes or undoes a swap that
// a crash interrupted, so a reader always finds either the whole old slot or the whole new one.
// Only folders of those two names are the game's to rename or remove: "save<N>.old" or
// "save<N>.new" is a player's copy. A slot folder that is a link the player made stays a link: the
// swap happens beside the folder it leads to. A retired copy that cannot be emptied (a folder of
// the player's under a game file's name, a folder it may not list) is set aside as
// "save<N>.kept-<n>" and the player told, so it never stands in a later save's way; where even
// that fails, the player is told what stays where.
//
// A slot folder that cannot be swapped by renaming (a disk of its own: a mount point, or a link to
// one) or one whose game file is a link is saved in place instead: the six texts are staged in the
// slot's hidden "<slot>/.quorvex-new", the set is committed by renaming that to
// "<slot>/.quorvex-ready", then each file is put in place (a plain file by a rename, a link written
// through with writeFileAtomic, so it stays a link) and the committed folder goes. Readers take a
// committed file from there until it is in place; RecoverSlot finishes a committed set and drops
// an uncommitted one. What cannot be made safe (a link that loops or leads to a folder, a
// write-protected target, two game files leading to one file) is refused before anything changes.
// Loading reads every file of the slot into new records first and changes the running game only
// when all of them read cleanly.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "campaign/CMissionControl.h"
#include "campaign/CPlayer.h"
#include "campaign/CWorld.h"
#include "engine/GameGlobals.h"
#include "game/GameMod.h"
#include "engine/MediaHandles.h"
#include "engine/PlayerNotices.h"
#include "interface/CInterface.h"
#include "levels/CMap.h"
#include "runtime/DateTime.h"
#include "runtime/ItemFile.h"
#include "runtime/Paths.h"
#include "runtime/Strings.h"
#include "runtime/VbError.h"
#include "ships/CShip.h"
#include "ships/CShipDef.h"

namespace fs = std::filesystem;

const char* const CPlayer::EmptySlotMarker = "\"*nil*\"";

namespace {
constexpr Integer SlotCount = 7;
constexpr Integer LastKind = 4;  // kinds -1 (save.pnd), 0 (mother.pnd), 1..4 (sub1..sub4.pnd)
constexpr int KeptNames = 999;   // "save<N>.kept-1" .. "save<N>.kept-999"

const char* const StartMappedLocs = "#startmappedlocs";
const char* const EndMappedLocs = "#endmappedlocs";
const char* const StartMissionCompletes = "#startmissioncompletes";
const char* const EndMissionCompletes = "#endmissioncompletes";
const char* const BountyPrefix = "#bon#";
// The staging and retired folders of a slot swap, and the staging and committed folders of a save
// in place inside the slot: names no player gives a folder of their own.
const char* const StagedSuffix = ".quorvex-new";
const char* const RetiredSuffix = ".quorvex-old";
const char* const InPlaceStaged = ".quorvex-new";
const char* const InPlaceReady = ".quorvex-ready";

std::string fileName(Integer kind) {
  if (kind == -1) return "save.pnd";
  if (kind == 0) return "mother.pnd";
  return "sub" + std::to_string(kind) + ".pnd";
}

void checkSlotArgs(Integer slot, Integer kind) {
  vbCheckIndex(slot, 0, SlotCount - 1);
  vbCheckIndex(kind, -1, LastKind);
}

std::string slotName(Integer slot) {
  return "save slot " + std::to_string(slot + 1);
}

// The real folders of a slot: the slot itself (where a link the player made leads), its staging
// and its retired copy beside it, and the staging and committed folders of a save in place inside
// it. loop: the slot's link chain never ends; nothing is touched then.
struct SlotDirs {
  fs::path slot, staged, retired, inStaged, inReady;
  bool loop = false, linked = false;
  explicit SlotDirs(Integer slot) {
    const std::string named = resolvePath(CPlayer::SlotFolder(slot));
    int err = 0;
    const std::string target = followLinks(named, err);
    loop = err == ELOOP;
    this->slot = loop ? named : target;
    linked = loop || target != named;
    staged = this->slot;
    staged += StagedSuffix;
    retired = this->slot;
    retired += RetiredSuffix;
    inStaged = this->slot / InPlaceStaged;
    inReady = this->slot / InPlaceReady;
  }
};

bool isDir(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

bool isLink(const fs::path& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Only for the game's own staging folders, which hold nothing but the game's own files.
void removeTree(const fs::path& p) {
  std::error_code ec;
  fs::remove_all(p, ec);
}

// The entry of folder the game reads as the file of a kind; "" when there is none.
std::string gameEntry(const fs::path& folder, Integer kind) {
  return entryNamed(folder.string(), fileName(kind));
}

// The staging folder holds all six files: the save finished writing it.
bool stagedWhole(const SlotDirs& d) {
  for (Integer kind = -1; kind <= LastKind; ++kind)
    if (!fileExists((d.staged / fileName(kind)).string())) return false;
  return true;
}

// Why the slot folder cannot be used ("" when it can, or when there is none: no game); where
// receives the folder named, as the game shows it.
std::string folderTrouble(const SlotDirs& d, std::string& where) {
  where = gamePathOf(d.slot.string());
  if (d.loop) return "a link that leads back to itself, not a folder";
  if (!entryExists(d.slot.string())) return "";
  return unopenableFolderReason(d.slot.string());
}

// Makes the renames inside folder p durable.
void syncFolder(const fs::path& p) {
  const int fd = ::open(p.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

[[noreturn]] void raiseRefused(const std::string& why) {
  vbRaise(vberr::FileAccess, "Path/File access error (" + why + ")");
}

// "Path/File access error: the folder \data cannot be written (the folder is read-only)".
[[noreturn]] void raiseFolderUnwritable(const fs::path& folder, int err) {
  vbRaise(vberr::FileAccess, "Path/File access error: the folder " + gamePathOf(folder.string()) +
                                 " cannot be written (" + writeRefusal(err) + ")");
}

// A folder made for a staged set: a missing parent is made too where it is the game's own (the
// data folder), never where a link leads. Raises naming the folder that refuses.
void makeStagingFolder(const fs::path& p, bool parentsToo) {
  std::error_code ec;
  if (parentsToo)
    fs::create_directories(p, ec);
  else
    fs::create_directory(p, ec);
  if (!ec) return;
  const fs::path folder = p.parent_path();
  if (isDir(folder)) raiseFolderUnwritable(folder, ec.value());
  vbRaise(vberr::PathNotFound, "Path not found (" + gamePathOf(folder.string()) + ")");
}

// The six texts (index kind + 1) written afresh into the staging folder p, each file synced; a
// write that fails leaves no staging behind and raises.
void writeStagedSet(const fs::path& p, bool parentsToo, const std::string (&files)[LastKind + 2]) {
  removeTree(p);
  makeStagingFolder(p, parentsToo);
  try {
    for (Integer kind = -1; kind <= LastKind; ++kind)
      writeFileAtomic((p / fileName(kind)).string(), files[kind + 1]);
  } catch (...) {
    removeTree(p);
    throw;
  }
}

// ---- the retired copy -------------------------------------------------------------------------

// An entry of the retired copy that stays in it, and why; name "" is the folder itself.
struct Stuck {
  std::string name, why;
  bool empty() const { return why.empty(); }
  // As it stands while the copy is the folder at: "\data\save2.kept-1\sub2.pnd: a folder, not a file".
  std::string at(const fs::path& folder) const {
    return gamePathOf((name.empty() ? folder : folder / name).string()) + ": " + why;
  }
};

// The retired copy, once the new slot is in place: its entries other than the game's six files
// move into the new slot, the game's files (and any staging of the game's in it) are removed and
// then the folder. The first entry that stays, empty when the copy is gone.
Stuck emptyRetired(const SlotDirs& d) {
  std::vector<std::string> names;
  {
    DIR* dir = ::opendir(d.retired.c_str());
    if (!dir) return {"", "the folder cannot be read (" + writeRefusal(errno) + ")"};
    while (const dirent* e = ::readdir(dir)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
  }
  std::set<std::string> game;
  for (Integer kind = -1; kind <= LastKind; ++kind)
    if (const std::string entry = gameEntry(d.retired, kind); !entry.empty()) game.insert(entry);
  Stuck stuck;
  auto keep = [&stuck](const std::string& name, const std::string& why) {
    if (stuck.empty()) stuck = {name, why};
  };
  for (const std::string& name : names) {
    const fs::path from = d.retired / name;
    if (name == InPlaceStaged || name == InPlaceReady) {
      removeTree(from);  // an older set, superseded by the new slot
      continue;
    }
    if (game.count(name)) {
      std::error_code ec;
      fs::remove(from, ec);  // a file, a link, an empty folder; a folder with entries stays
      if (ec)
        keep(name, ec == std::errc::directory_not_empty ? std::string("a folder, not a file")
                                                        : writeRefusal(ec.value()));
      continue;
    }
    const fs::path to = d.slot / name;
    if (entryExists(to.string())) {
      keep(name, gamePathOf(d.slot.string()) + " holds an entry of that name");
      continue;
    }
    if (const int err = renamePath(from.string(), to.string())) keep(name, writeRefusal(err));
  }
  if (::rmdir(d.retired.c_str()) == 0) return {};
  if (stuck.empty()) stuck = {"", writeRefusal(errno)};
  return stuck;
}

// A retired copy that cannot be emptied is renamed "save<N>.kept-<n>" (the first free n) and the
// player told where it is now and why; false when even that is refused (why says so).
bool setAside(const SlotDirs& d, Integer slot, const Stuck& stuck, std::string& why) {
  why = stuck.at(d.retired);
  for (int n = 1; n <= KeptNames; ++n) {
    fs::path aside = d.slot;
    aside += ".kept-" + std::to_string(n);
    if (entryExists(aside.string())) continue;
    if (const int err = renamePath(d.retired.string(), aside.string())) {
      why += "; it cannot be set aside (" + writeRefusal(err) + ")";
      return false;
    }
    tellPlayer("the old copy of " + slotName(slot) + " is kept in " + gamePathOf(aside.string()),
               stuck.name.empty() ? stuck.why : stuck.at(aside), "the slot itself holds the newer game");
    return true;
  }
  const std::string kept = d.slot.filename().string() + ".kept-";
  why +=
      "; no free name to set it aside (" + kept + "1 to " + kept + std::to_string(KeptNames) + " are taken)";
  return false;
}

// The retired copy after the new slot is in place: emptied into it, or set aside. "" when it no
// longer stands in the way, else why it does.
std::string retireOldCopy(const SlotDirs& d, Integer slot) {
  const Stuck stuck = emptyRetired(d);
  std::string why;
  if (stuck.empty() || setAside(d, slot, stuck, why)) return "";
  return why;
}

// The player is told that the retired copy stays, where, and what to do (a save of the slot is
// refused while it does).
void tellOldCopyStays(const SlotDirs& d, Integer slot, const std::string& why) {
  tellPlayer("the old copy of " + slotName(slot) + " stays in " + gamePathOf(d.retired.string()), why,
             "slot " + std::to_string(slot + 1) + " holds the newer game; move the old copy out of " +
                 gamePathOf(d.retired.parent_path().string()) + " to save there again");
}

// ---- saving in place --------------------------------------------------------------------------

// The slot folder lies on another disk than the folder it stands in (a mount point): it cannot be
// renamed.
bool onDiskOfItsOwn(const fs::path& slot) {
  struct stat own, parent;
  return ::stat(slot.c_str(), &own) == 0 && ::stat(slot.parent_path().c_str(), &parent) == 0 &&
         own.st_dev != parent.st_dev;
}

bool hasLinkedGameFile(const fs::path& slot) {
  for (Integer kind = -1; kind <= LastKind; ++kind)
    if (const std::string entry = gameEntry(slot, kind); !entry.empty() && isLink(slot / entry)) return true;
  return false;
}

// "\data\save2\save.pnd (a link to /home/me/saves/a.pnd)", or the game path alone for a plain file.
std::string shownFile(const fs::path& p) {
  if (!isLink(p)) return gamePathOf(p.string());
  int err = 0;
  const std::string target = followLinks(p.string(), err);
  return gamePathOf(p.string()) + (err ? std::string() : " (a link to " + gamePathOf(target) + ")");
}

// Why the six files cannot be put in place in the slot folder, "" when they can: each game file
// must be a file, or a link whose end can be written, and no two may be one file.
std::string inPlaceBlocker(const SlotDirs& d) {
  std::vector<std::pair<fs::path, fs::path>> ends;  // game file, the file a write replaces
  for (Integer kind = -1; kind <= LastKind; ++kind) {
    const std::string entry = gameEntry(d.slot, kind);
    if (entry.empty()) continue;
    const fs::path p = d.slot / entry;
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0) continue;
    if (S_ISLNK(st.st_mode)) {
      if (const std::string why = writeBlocker(p.string()); !why.empty()) return shownFile(p) + ": " + why;
    } else if (!S_ISREG(st.st_mode)) {
      return gamePathOf(p.string()) + ": " +
             (S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a plain file");
    }
    int err = 0;
    std::error_code ec;
    const fs::path end = fs::weakly_canonical(followLinks(p.string(), err), ec);
    for (const auto& [other, otherEnd] : ends)
      if (!ec && end == otherEnd)
        return gamePathOf(other.string()) + " and " + gamePathOf(p.string()) + " lead to the same file " +
               gamePathOf(end.string());
    ends.emplace_back(p, ec ? fs::path() : end);
  }
  return "";
}

// The committed file of a kind, put in place: a plain file by a rename over the game's entry, a
// link written through (it stays a link) and the committed copy then removed. "" when done (or
// done before), else why not.
std::string putInPlace(const SlotDirs& d, Integer kind) {
  const fs::path from = d.inReady / fileName(kind);
  if (!entryExists(from.string())) return "";
  const std::string entry = gameEntry(d.slot, kind);
  const fs::path to = d.slot / (entry.empty() ? fileName(kind) : entry);
  if (isLink(to)) {
    try {
      writeFileAtomic(to.string(), readFileBytes(from.string()));
    } catch (const std::exception& e) {
      return shownFile(to) + ": " + errorText(e);
    }
    ::unlink(from.c_str());
    return "";
  }
  if (const int err = renamePath(from.string(), to.string()))
    return gamePathOf(to.string()) + ": " + writeRefusal(err);
  return "";
}

// A committed set put in place, its folder then removed. "" when done, else why not (the rest
// stays committed: readers take it from there, and the next RecoverSlot tries again).
std::string finishInPlace(const SlotDirs& d) {
  for (Integer kind = -1; kind <= LastKind; ++kind)
    if (const std::string why = putInPlace(d, kind); !why.empty()) return why;
  syncFolder(d.slot);
  removeTree(d.inReady);  // empty now, but for the temporary of a write cut off in it
  if (entryExists(d.inReady.string()))
    return gamePathOf(d.inReady.string()) + ": the folder cannot be removed";
  return "";
}

void tellInPlaceUnfinished(const SlotDirs& d, Integer slot, const std::string& why) {
  tellPlayer("the new game of " + slotName(slot) + " is kept in " + gamePathOf(d.inReady.string()), why,
             "the game loads it from there and puts it in place at the next start");
}

// The whole set written in place inside the slot folder (see the opening comment).
void saveInPlace(const SlotDirs& d, Integer slot, const std::string (&files)[LastKind + 2]) {
  if (const std::string why = inPlaceBlocker(d); !why.empty()) raiseRefused(why);
  writeStagedSet(d.inStaged, false, files);
  if (const int err = renamePath(d.inStaged.string(), d.inReady.string())) {
    removeTree(d.inStaged);
    raiseFolderUnwritable(d.slot, err);
  }
  syncFolder(d.slot);
  // Saved: from here on readers take the new set.
  if (const std::string why = finishInPlace(d); !why.empty()) tellInPlaceUnfinished(d, slot, why);
}

// ---- recovery ---------------------------------------------------------------------------------

// What RecoverSlot leaves in the way of the slot's next save. swapErr: the refusal that keeps a
// swap cut off between its renames unfinished (the medium has become read-only), 0 when none.
struct Recovery {
  int swapErr = 0;
  std::string oldCopy;  // why the retired copy stays beside the slot
  std::string inPlace;  // why a committed set stays in the slot's ".quorvex-ready"
};

Recovery recoverSlot(const SlotDirs& d, Integer slot) {
  Recovery r;
  if (d.loop) return r;
  if (!entryExists(d.slot.string()) && isDir(d.retired)) {
    // The folder is retired only once its successor was complete: finish that swap when the staged
    // copy holds all six files. Otherwise (the staging never got that far, or was damaged since)
    // the old folder comes back and the staged part is dropped below.
    const fs::path& back = isDir(d.staged) && stagedWhole(d) ? d.staged : d.retired;
    if ((r.swapErr = renamePath(back.string(), d.slot.string())) != 0)
      return r;  // read-only: SlotReadFile finds the complete copy where it is
  }
  if (!isDir(d.slot)) return r;
  removeTree(d.staged);
  if (isDir(d.inReady)) r.inPlace = finishInPlace(d);
  removeTree(d.inStaged);
  if (entryExists(d.retired.string())) r.oldCopy = retireOldCopy(d, slot);
  return r;
}

// Raises a slot read error naming the slot and the file: "save slot 3 (\data\save2\mother.pnd): ...",
// with why a file that cannot be opened is refused ("a folder, not a file").
[[noreturn]] void raiseDamaged(Integer slot, Integer kind, const std::exception& e) {
  int number = vberr::FileAccess;
  if (const auto* vb = dynamic_cast<const VbError*>(&e)) number = vb->number();
  std::string reason;
  if (number == vberr::FileNotFound || number == vberr::FileAccess) {
    std::string where;
    const std::string folder = folderTrouble(SlotDirs(slot), where);
    if (!folder.empty()) vbRaise(number, slotName(slot) + " (" + where + "): " + folder);
    reason = unreadableFileReason(resolvePath(CPlayer::SlotReadFile(slot, kind)));
  }
  if (reason.empty()) reason = errorText(e);
  vbRaise(number, slotName(slot) + " (" + CPlayer::SlotFile(slot, kind) + "): " + reason);
}

// Ships(i); VbError 9 outside the array, 91 for an empty slot of it.
const CShip& shipAt(Integer i) {
  const auto& s = vbAt(Ships, i);
  if (!s) vbRaise(vberr::ObjectMissing);
  return *s;
}

bool isEmptySlotLine(const std::string& line) { return line == CPlayer::EmptySlotMarker; }

// Field n (counted from 1) of text split at '#': "#bon#5#2#" gives "", "bon", "5", "2", "".
std::string hashField(const std::string& s, int n) {
  size_t b = 0;
  for (int i = 1; i < n; ++i) {
    b = s.find('#', b);
    if (b == std::string::npos) return "";
    ++b;
  }
  size_t e = s.find('#', b);
  return s.substr(b, e == std::string::npos ? std::string::npos : e - b);
}
}  // namespace

std::string CPlayer::SlotFolder(Integer slot) { return "\\data\\save" + std::to_string(slot); }

std::string CPlayer::SlotFile(Integer slot, Integer kind) { return SlotFolder(slot) + "\\" + fileName(kind); }

void CPlayer::RecoverSlot(Integer slot, bool tellWhatStays) {
  vbCheckIndex(slot, 0, SlotCount - 1);
  const SlotDirs d(slot);
  const Recovery r = recoverSlot(d, slot);
  if (!tellWhatStays) return;
  if (!r.inPlace.empty()) tellInPlaceUnfinished(d, slot, r.inPlace);
  if (!r.oldCopy.empty()) tellOldCopyStays(d, slot, r.oldCopy);
}

void CPlayer::RemoveCutWrites() {
  removeWriteLeftovers(resolvePath("\\data"));
  for (Integer slot = 0; slot < SlotCount; ++slot) {
    RecoverSlot(slot, true);
    removeWriteLeftovers(resolvePath(SlotFolder(slot)));
  }
}

std::string CPlayer::SlotReadFile(Integer slot, Integer kind) {
  checkSlotArgs(slot, kind);
  const SlotDirs d(slot);
  if (d.loop) return SlotFile(slot, kind);
  if (!entryExists(d.slot.string()) && isDir(d.retired)) {
    const fs::path from = (isDir(d.staged) && stagedWhole(d) ? d.staged : d.retired) / fileName(kind);
    const std::string shown = gamePathOf(from.string());
    // A linked slot's copies outside the program's folder have no game path: the slot's own path
    // then reads as missing until the swap can be finished (Save refuses the slot meanwhile).
    if (!shown.empty() && shown[0] == '\\') return shown;
  }
  // A committed set not yet all in place: its files not yet moved are read from where it is (a
  // path through the slot folder, so a linked slot's reaches it too).
  if (fileExists((d.inReady / fileName(kind)).string()))
    return SlotFolder(slot) + "\\" + InPlaceReady + "\\" + fileName(kind);
  return SlotFile(slot, kind);
}

std::string CPlayer::SlotFolderTrouble(Integer slot) {
  vbCheckIndex(slot, 0, SlotCount - 1);
  std::string where;
  const std::string why = folderTrouble(SlotDirs(slot), where);
  return why.empty() ? why : where + ": " + why;
}

bool CPlayer::SlotHasFiles(Integer slot) {
  for (Integer kind = -1; kind <= LastKind; ++kind) {
    struct stat st;
    if (::lstat(resolvePath(SlotReadFile(slot, kind)).c_str(), &st) == 0) return true;
  }
  return false;
}

// ---- writing ---------------------------------------------------------------------------------

std::string CPlayer::slotText(const std::string& title, Integer ship, Integer kind) const {
  const CShip& s = shipAt(ship);
  ItemWriter w(fileName(kind));  // only its text is used
  w.writeLine(title);
  w.writeLine(DriverName);
  w.writeLine(GunnerName);
  w.writeLine(Str(Difficulty) + " ");
  w.writeLine(DateText());
  w.writeLine(TimeText());
  w.writeNumber(GameInterface ? GameInterface->GameTime : 0).endLine();
  w.writeSingle(s.x).writeSingle(s.y).writeSingle(s.e).endLine();
  w.writeNumber(CrewChar[0]).endLine();
  w.writeNumber(CrewChar[1]).endLine();
  w.writeBool(HasShieldBoost).writeNumber(ArmorLev).writeBool(HasFuelDoubler).endLine();
  w.writeBool(HasCapacitator).writeBool(HasAgilitator).writeBool(HasBoostBooster).writeBool(HasShieldDoubler);
  w.writeBool(HasAcceleratron).endLine();
  w.writeBool(HasShieldCharger).writeBool(HasTractorBoost).writeBool(HasRefuelAlert).writeBool(HasHud20);
  w.writeBool(HasAutoSaver).endLine();
  w.writeBool(HasSiphonator).writeBool(HasJammar).writeBool(HasDarkEscaper).writeBool(HasRoboLoader);
  w.writeBool(HasRoboFixit).endLine();
  w.writeNumber(World ? World->CurrentNode : 0).endLine();
  for (Integer r : Resources) w.writeNumber(r).endLine();
  w.writeNumber(Cash).endLine();
  w.writeNumber(Fuel).writeSingle(Armor).writeSingle(Shields).endLine();
  for (Long m : Mounts) w.writeNumber(m).endLine();
  w.writeNumber(ShipType).endLine();
  for (int i = 0; i < SecondarySlots; ++i) {
    w.writeBool(HasSecondary[i]).endLine();
    w.writeNumber(SecondaryAmmo[i]).endLine();
  }
  for (int a = 0; a < AlignSlots; ++a) w.writeNumber(AlignFavor[a]).writeNumber(AlignLevel[a]).endLine();
  w.writeString(StartMappedLocs).endLine();
  for (const MappedLoc& m : MappedLocs) w.writeString(m.name).writeNumber(m.favour).endLine();
  w.writeString(EndMappedLocs).endLine();
  w.writeString(StartMissionCompletes).endLine();
  for (const std::string& name : MissionCompletes) w.writeString(name).endLine();
  for (int i = 0; i < BountySlots; ++i) {
    const Long state = BountyHunted[i];
    if (state == 1 || state == 2)
      w.writeString(BountyPrefix + std::to_string(i) + "#" + std::to_string(state) + "#").endLine();
  }
  w.writeString(EndMissionCompletes).endLine();
  return w.text();
}

void CPlayer::Save(Integer slot, const std::string& title, Integer ship, Integer kind) {
  checkSlotArgs(slot, kind);
  const CShip& flying = shipAt(ship);
  if (kind != -1) {
    // One record on its own: only its file of the slot changes (atomic replace).
    const std::string text = slotText(title, ship, kind);
    writeFileAtomic(resolvePath(SlotFile(slot, kind)), text);
    return;
  }
  if (!MotherPlayer) MotherPlayer = std::make_shared<CPlayer>();
  for (auto& sub : SubPlayers)
    if (!sub) {
      sub = std::make_shared<CPlayer>();
      sub->subInit();
      sub->ShipType = -1;
    }
  std::string files[LastKind + 2];  // index kind + 1
  // 1..2. The carrier record.
  if (MotherNodePath.empty() && MotherShip == -1) {
    const Long body = flying.getShipBody();
    if (body != sbCapital && body != sbFleshy) {
      MotherPlayer->ShipType = -1;
    } else {
      updateFromShip(ship);
      MotherPlayer->ClonePlayer(*this);
    }
    files[1] = MotherPlayer->slotText(title, ship, 0);
  } else {
    MotherPlayer->getUniversalData(*this);
    const bool carrierHere = MotherShip >= 0 && static_cast<size_t>(MotherShip) < Ships.size() && Ships[MotherShip];
    files[1] = MotherPlayer->slotText(title, carrierHere ? MotherShip : ship, 0);
    updateFromShip(ship);
    vbAt(SubPlayers, SubIndex)->ClonePlayer(*this);
  }
  // 3. The fleet records.
  for (Integer k = 0; k < 4; ++k) files[k + 2] = SubPlayers[k]->slotText(title, 0, static_cast<Integer>(k + 1));
  // 4. The whole game.
  updateFromShip(ship);
  files[0] = slotText(title, ship, -1);

  // The set goes to the staging folder, then replaces the slot folder (or is saved in place).
  const SlotDirs d(slot);
  const Recovery r = recoverSlot(d, slot);
  {
    std::string where;
    const std::string why = folderTrouble(d, where);
    if (!why.empty()) vbRaise(vberr::FileAccess, where + ": " + why);
  }
  // What an earlier save left and recovery could not clear is named; nothing is touched.
  if (!r.inPlace.empty())
    raiseRefused("the game saved before is kept in " + gamePathOf(d.inReady.string()) +
                 " and cannot be put in place: " + r.inPlace);
  if (r.swapErr != 0) raiseFolderUnwritable(d.slot.parent_path(), r.swapErr);
  if (!r.oldCopy.empty())
    raiseRefused(r.oldCopy + "; move it out of " + gamePathOf(d.retired.parent_path().string()) +
                 " to save into this slot");
  const bool hadSlot = isDir(d.slot);
  if (hadSlot && (onDiskOfItsOwn(d.slot) || hasLinkedGameFile(d.slot))) {
    saveInPlace(d, slot, files);
    return;
  }
  // The game's own data folder is made when missing; the folders a link leads through are not.
  writeStagedSet(d.staged, !d.linked, files);
  if (hadSlot) {
    if (const int err = renamePath(d.slot.string(), d.retired.string())) {
      removeTree(d.staged);
      // A folder that cannot be renamed (another disk mounted there, or one of its own) is saved
      // in place.
      if (err == EBUSY || err == EXDEV) {
        saveInPlace(d, slot, files);
        return;
      }
      raiseRefused(gamePathOf(d.slot.string()) + ": " + writeRefusal(err));
    }
  }
  if (const int err = renamePath(d.staged.string(), d.slot.string())) {
    // The old folder goes back; where that is refused too it stays retired, and with the staged
    // copy removed it is what readers and the next start's RecoverSlot take: not saved, as the
    // error says. A staged copy that cannot be removed is complete and is what they take: saved.
    if (hadSlot) renamePath(d.retired.string(), d.slot.string());
    removeTree(d.staged);
    if (isDir(d.staged) && isDir(d.retired) && !isDir(d.slot)) {
      syncFolder(d.slot.parent_path());
      return;
    }
    raiseRefused(gamePathOf(d.staged.string()) + ": " + writeRefusal(err));
  }
  syncFolder(d.slot.parent_path());
  // Saved: what else the old folder held joins the new one.
  if (!hadSlot) return;
  if (const std::string why = retireOldCopy(d, slot); !why.empty()) tellOldCopyStays(d, slot, why);
}

// ---- reading ---------------------------------------------------------------------------------

void CPlayer::readSlot(ItemReader& in, Integer kind, SlotHead& head) {
  in.readLine();  // title
  DriverName = in.readLine();
  GunnerName = in.readLine();
  {
    const std::string line = in.readLine();
    const size_t comma = line.find(',');
    Difficulty = CLng(Val(comma == std::string::npos ? line : line.substr(0, comma)));
  }
  in.readLine();  // date
  in.readLine();  // time
  head.gameTime = in.readLong();
  head.x = in.readSingle();
  head.y = in.readSingle();
  head.e = in.readSingle();
  CrewChar[0] = in.readInteger();
  CrewChar[1] = in.readInteger();
  HasShieldBoost = in.readBool();
  ArmorLev = in.readInteger();
  HasFuelDoubler = in.readBool();
  for (bool* part : {&HasCapacitator, &HasAgilitator, &HasBoostBooster, &HasShieldDoubler, &HasAcceleratron,
                     &HasShieldCharger, &HasTractorBoost, &HasRefuelAlert, &HasHud20, &HasAutoSaver, &HasSiphonator,
                     &HasJammar, &HasDarkEscaper, &HasRoboLoader, &HasRoboFixit})
    *part = in.readBool();
  head.node = in.readInteger();
  for (Integer& r : Resources) r = in.readInteger();
  Cash = in.readLong();
  Fuel = in.readLong();
  Armor = in.readSingle();
  Shields = in.readSingle();
  for (Long& m : Mounts) m = in.readLong();
  ShipType = in.readInteger();
  for (int i = 0; i < SecondarySlots; ++i) {
    HasSecondary[i] = in.readBool();
    SecondaryAmmo[i] = in.readInteger();
  }
  for (int a = 0; a < AlignSlots; ++a) {
    AlignFavor[a] = in.readInteger();
    AlignLevel[a] = in.readInteger();
  }
  MappedLocs.assign(1, MappedLoc{});
  MissionCompletes.assign(1, std::string());
  BountyHunted.fill(0);
  if (kind != -1) return;

  if (in.readString() != StartMappedLocs) vbRaise(vberr::TypeMismatch, "the mapped-node list is missing");
  for (;;) {
    const std::string path = in.readString();
    if (path == EndMappedLocs) break;
    in.readInteger();  // favour: restored as 0
    AddMappedLoc(path);
  }
  if (in.readString() != StartMissionCompletes) vbRaise(vberr::TypeMismatch, "the mission list is missing");
  for (;;) {
    const std::string item = in.readString();
    if (item == EndMissionCompletes) break;
    if (Left(item, 5) == BountyPrefix) {
      setBountyHunted(CInt(Val(hashField(item, 3))), CLng(Val(hashField(item, 4))));
    } else if (MissionCompletes.size() == 1 && MissionCompletes[0].empty()) {
      MissionCompletes[0] = item;
    } else {
      MissionCompletes.push_back(item);
    }
  }
}

bool CPlayer::readSlotRecord(Integer slot, CPlayer& rec, Integer kind, SlotHead& head) {
  try {
    ItemReader in(SlotReadFile(slot, kind));
    ItemReader peek = in;
    if (isEmptySlotLine(peek.readLine())) return false;
    CPlayer staged(rec);
    staged.readSlot(in, kind, head);
    if (kind == -1 || staged.ShipType != -1) {
      vbCheckIndex(staged.ShipType, 0, static_cast<long long>(ShipDefs.size()) - 1);
      for (Integer c : staged.CrewChar) vbCheckIndex(c, 0, CharDefCount - 1);
    }
    if (World && kind == -1) vbCheckIndex(head.node, 0, World->getTotalNodes());
    rec = staged;
    return true;
  } catch (const std::exception& e) {
    raiseDamaged(slot, kind, e);
  }
}

bool CPlayer::readWholeSlot(Integer slot, CPlayer& mother, const std::array<CPlayer*, 4>& subs, CPlayer& game,
                            SlotHead& head) {
  {
    std::string where;
    const std::string folder = folderTrouble(SlotDirs(slot), where);
    if (!folder.empty()) vbRaise(vberr::FileAccess, slotName(slot) + " (" + where + "): " + folder);
  }
  {
    ItemReader in = [&] {
      try {
        return ItemReader(SlotReadFile(slot, -1));
      } catch (const std::exception& e) {
        raiseDamaged(slot, -1, e);
      }
    }();
    std::string first;
    try {
      first = in.readLine();
    } catch (const std::exception& e) {
      raiseDamaged(slot, -1, e);
    }
    if (isEmptySlotLine(first)) return false;
  }
  SlotHead otherHead;
  readSlotRecord(slot, mother, 0, otherHead);
  for (Integer k = 0; k < 4; ++k) readSlotRecord(slot, *subs[k], static_cast<Integer>(k + 1), otherHead);
  readSlotRecord(slot, game, -1, head);
  return true;
}

std::string CPlayer::SlotDamage(Integer slot) const {
  checkSlotArgs(slot, -1);
  CPlayer mother(*this), game(*this);
  mother.ShipType = -1;
  std::array<CPlayer, 4> subs{*this, *this, *this, *this};
  for (CPlayer& sub : subs) {
    sub.subInit();
    sub.ShipType = -1;
  }
  SlotHead head;
  try {
    readWholeSlot(slot, mother, {&subs[0], &subs[1], &subs[2], &subs[3]}, game, head);
  } catch (const std::exception& e) {
    return errorText(e);
  }
  return "";
}

void CPlayer::Load(Integer slot, Integer ship, Integer kind) {
  checkSlotArgs(slot, kind);
  RecoverSlot(slot);

  SlotHead head;
  if (kind != -1) {
    if (!readSlotRecord(slot, *this, kind, head)) return;
    if (GameInterface) GameInterface->GameTime = head.gameTime;
    if (World) {
      World->CurrentNode = head.node;
      World->ClearDest();
    }
    return;
  }

  // The whole game: every file is read before anything of the running game changes.
  auto mother = std::make_shared<CPlayer>();
  mother->ShipType = -1;
  std::array<std::shared_ptr<CPlayer>, 4> subs;
  for (auto& sub : subs) {
    sub = std::make_shared<CPlayer>();
    sub->subInit();
    sub->ShipType = -1;
  }
  CPlayer game(*this);
  if (!readWholeSlot(slot, *mother, {subs[0].get(), subs[1].get(), subs[2].get(), subs[3].get()}, game, head)) return;
  // The game resumes only where it can be played: its ship's design and its node's map whole.
  if (!shipDefReadable(game.ShipType))
    vbRaise(vberr::FileAccess, slotName(slot) + ": its ship cannot be read (" + shipDefPath(game.ShipType) + ")");
  if (World) {
    const FileProblem problem = World->nodeMapProblem(head.node);
    if (!problem.empty())
      vbRaise(vberr::FileAccess, slotName(slot) + ": " + problem.text() + ". " + World->cannotEnter(head.node));
  }

  // 1..5. All read: the game resumes from the slot.
  *this = game;
  MotherPlayer = mother;
  SubPlayers = subs;
  if (GameInterface) GameInterface->GameTime = head.gameTime;
  if (World) {
    World->CurrentNode = head.node;
    World->ClearDest();
    if (MissionControl) World->CurrentEra = MissionControl->checkCurrentEra();
    World->GoalPathFrame = 0;
    World->DestNode = -1;
    World->Selected = World->CurrentNode;
    World->ClearLastHostiles();
    if (CurMap) {
      CurMap->MapName = World->getNodePath(World->CurrentNode);
      CurMap->Load();
    }
  }
  if (MotherPlayer->ShipType != -1) {
    MotherPlayer->getUniversalData(*this);
    ClonePlayer(*MotherPlayer);
  }
  MakeShipFromPlayer(ship, head.x, head.y, 1500);
  MotherNodePath.clear();
  MotherNodeTitle.clear();
  // A loaded game never resumes a mission: the running one ends with the game it belonged to.
  if (MissionControl) {
    MissionControl->EndWithGame();
    MissionControl->GetMissionDefs();
  }
  resetLevel();
  if (GameInterface) {
    GameInterface->prevCash = Cash;
    GameInterface->closeTalkBox();
    GameInterface->FadeIn();
  }
}
