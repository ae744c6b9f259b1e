// CPlayer save slots: CPlayer.Save and CPlayer.Load with the slot files of "\data\save<N>\".
//
// The record's side of a slot: the text of each of its six files and their reading. Where the files
// are kept and how the six change as one set is campaign/SaveSlots'. Loading reads every file of the
// slot into new records first and changes the running game only when all of them read cleanly.
#include <array>
#include <memory>
#include <string>

#include "campaign/CMissionControl.h"
#include "campaign/CPlayer.h"
#include "campaign/CWorld.h"
#include "campaign/SaveSlots.h"
#include "engine/GameGlobals.h"
#include "engine/MediaHandles.h"
#include "engine/PlayerNotices.h"
#include "game/GameMod.h"
#include "interface/CInterface.h"
#include "levels/CMap.h"
#include "runtime/DateTime.h"
#include "runtime/ItemFile.h"
#include "runtime/Strings.h"
#include "runtime/VbError.h"
#include "ships/CShip.h"
#include "ships/CShipDef.h"

// A slot file whose first line is exactly this text, quotes included, holds no save:
// readSlotRecord and readWholeSlot return false on it without reading further.
const char* const CPlayer::EmptySlotMarker = "\"*nil*\"";

namespace {
using SaveSlots::LastKind;

// The whole-game file holds its two lists between these markers; readSlot raises when a start
// marker is missing and ends each list at its end marker.
const char* const StartMappedLocs = "#startmappedlocs";
const char* const EndMappedLocs = "#endmappedlocs";
const char* const StartMissionCompletes = "#startmissioncompletes";
const char* const EndMissionCompletes = "#endmissioncompletes";
// Bounty lines share the mission-complete section and are told apart from mission names by this
// prefix; hashField splits their fields.
const char* const BountyPrefix = "#bon#";

// Slot must lie in 0..SaveSlots::Count-1 and kind in -1..LastKind, where -1 is the whole game;
// vbCheckIndex raises outside these ranges.
void checkSlotArgs(Integer slot, Integer kind) {
  vbCheckIndex(slot, 0, SaveSlots::Count - 1);
  vbCheckIndex(kind, -1, LastKind);
}

// Raises error number when the slot folder cannot be used: "save slot 3 (\data\save2): a file, not a
// folder".
void raiseOnFolderTrouble(Integer slot, int number) {
  const FileProblem folder = SaveSlots::folderTrouble(slot);
  if (!folder.empty()) vbRaise(number, SaveSlots::name(slot) + " (" + folder.path + "): " + folder.reason);
}

// Raises a slot read error naming the slot and the file: "save slot 3 (\data\save2\mother.pnd): ...",
// with why a file that cannot be opened is refused ("a folder, not a file").
[[noreturn]] void raiseDamaged(Integer slot, Integer kind, const std::exception& e) {
  // An exception that is not a VbError is reported as FileAccess; a VbError keeps its own number.
  int number = vberr::FileAccess;
  if (const auto* vb = dynamic_cast<const VbError*>(&e)) number = vb->number();
  std::string reason;
  // For a file that cannot be found or opened, a broken slot folder is raised first with the
  // folder's path; otherwise unreadableFileReason may say why the file itself is refused, and
  // errorText is the fallback.
  if (number == vberr::FileNotFound || number == vberr::FileAccess) {
    raiseOnFolderTrouble(slot, number);
    reason = unreadableFileReason(SaveSlots::readPath(slot, kind));
  }
  if (reason.empty()) reason = errorText(e);
  // vbRaise ends the function, which lets readSlotRecord and the reader lambda in readWholeSlot
  // end their catch blocks without a return value.
  vbRaise(number, SaveSlots::name(slot) + " (" + SaveSlots::file(slot, kind) + "): " + reason);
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
  // Traced for n = 3 on "#bon#5#2#": the loop passes two '#' to b = 5, the next '#' is at 6,
  // giving "5"; a field past the last '#' comes back empty.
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

// ---- writing ---------------------------------------------------------------------------------

std::string CPlayer::slotText(const std::string& title, Integer ship) const {
  // The ship index is checked before any text is built, so a bad index raises with nothing
  // written.
  const CShip& s = shipAt(ship);
  ItemWriter w("");  // only its text is used
  // Lines must stay in the order readSlot reads them: a field added here needs its read at the
  // same place there, or every later field is read into the wrong member.
  w.writeLine(title);
  w.writeLine(DriverName);
  w.writeLine(GunnerName);
  // The trailing space does no harm on reading: readSlot takes the text before any comma and Val
  // reads its leading number, so "2 " gives 2.
  w.writeLine(Str(Difficulty) + " ");
  w.writeLine(DateText());
  w.writeLine(TimeText());
  // Game time, ship position and node go into SlotHead on reading, not into the record, and Load
  // applies them; 0 is written when there is no interface or world.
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
  // Each mapped node is written with its favour, but readSlot drops the favour and re-adds only
  // the path through AddMappedLoc.
  for (const MappedLoc& m : MappedLocs) w.writeString(m.name).writeNumber(m.favour).endLine();
  w.writeString(EndMappedLocs).endLine();
  w.writeString(StartMissionCompletes).endLine();
  for (const std::string& name : MissionCompletes) w.writeString(name).endLine();
  // Only bounty states 1 and 2 are written, each as "#bon#<index>#<state>#", so index 5 in state 2
  // gives "#bon#5#2#"; any other state reads back as 0 because readSlot clears every bounty first.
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
  // The flown ship must exist before any file is touched; shipAt raises otherwise.
  const CShip& flying = shipAt(ship);
  if (kind != -1) {
    // One record on its own: only its file of the slot changes (atomic replace).
    const std::string text = slotText(title, ship);
    SaveSlots::writeFile(slot, kind, text);
    return;
  }
  // Missing carrier or fleet records are created so that all six texts exist; a new fleet record's
  // ShipType -1 lets readSlotRecord skip its ship and crew checks when that file is read alone.
  if (!MotherPlayer) MotherPlayer = std::make_shared<CPlayer>();
  for (auto& sub : SubPlayers)
    if (!sub) {
      sub = std::make_shared<CPlayer>();
      sub->subInit();
      sub->ShipType = -1;
    }
  // files[0] is the game (kind -1), files[1] the carrier (kind 0) and files[2..5] the fleet
  // records of kinds 1..4.
  SaveSlots::Texts files;  // index kind + 1
  // 1..2. The carrier record.
  if (MotherNodePath.empty() && MotherShip == -1) {
    const Long body = flying.getShipBody();
    if (body != sbCapital && body != sbFleshy) {
      MotherPlayer->ShipType = -1;
    } else {
      updateFromShip(ship);
      MotherPlayer->ClonePlayer(*this);
    }
    files[1] = MotherPlayer->slotText(title, ship);
  } else {
    // With a carrier elsewhere, its text uses MotherShip's position when that ship exists, else
    // the flown ship's; the player's current state then goes to the fleet record at SubIndex,
    // which vbAt checks.
    MotherPlayer->getUniversalData(*this);
    const bool carrierHere = MotherShip >= 0 && static_cast<size_t>(MotherShip) < Ships.size() && Ships[MotherShip];
    files[1] = MotherPlayer->slotText(title, carrierHere ? MotherShip : ship);
    updateFromShip(ship);
    vbAt(SubPlayers, SubIndex)->ClonePlayer(*this);
  }
  // 3. The fleet records.
  for (Integer k = 0; k < 4; ++k) files[k + 2] = SubPlayers[k]->slotText(title, 0);
  // 4. The whole game.
  updateFromShip(ship);
  // Built last, after updateFromShip, so the game record holds the flown ship's state as of this
  // save.
  files[0] = slotText(title, ship);

  // SaveSlots writes the six texts as one set.
  SaveSlots::writeSet(slot, files);
}

// ---- reading ---------------------------------------------------------------------------------

void CPlayer::readSlot(ItemReader& in, Integer kind, SlotHead& head) {
  // Fields are read in slotText's order; the title, date and time lines are read only to be
  // skipped.
  in.readLine();  // title
  DriverName = in.readLine();
  GunnerName = in.readLine();
  {
    const std::string line = in.readLine();
    const size_t comma = line.find(',');
    // Only the text before a comma counts, so "3,x" and "3 " both give Difficulty 3.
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
  // Fifteen flags, in the order slotText writes them across its three lines of upgrades.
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
  // Lists are reset to one empty entry and every bounty to 0 for any kind; carrier and fleet files
  // stop here, so their lists and bounties are never restored although slotText writes them.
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
    // A bounty item such as "#bon#5#2#" sets bounty 5 to state 2 from hashField's fields 3 and 4.
    if (Left(item, 5) == BountyPrefix) {
      setBountyHunted(CInt(Val(hashField(item, 3))), CLng(Val(hashField(item, 4))));
    } else if (MissionCompletes.size() == 1 && MissionCompletes[0].empty()) {
      MissionCompletes[0] = item;
    } else {
      MissionCompletes.push_back(item);
    }
  }
}

// Returns false for an empty slot and true once rec holds the file; every failure, range checks
// included, leaves through raiseDamaged with the slot and file named.
bool CPlayer::readSlotRecord(Integer slot, CPlayer& rec, Integer kind, SlotHead& head) {
  try {
    ItemReader in = SaveSlots::reader(slot, kind);
    // The first line is tested on a copy so that in still starts at the title for readSlot.
    ItemReader peek = in;
    if (isEmptySlotLine(peek.readLine())) return false;
    // Reading goes into a copy; rec changes only at the end, after every check has passed.
    CPlayer staged(rec);
    staged.readSlot(in, kind, head);
    // A carrier or fleet record with ShipType -1 has no ship, so its ship and crew go unchecked;
    // the game record is always checked.
    if (kind == -1 || staged.ShipType != -1) {
      vbCheckIndex(staged.ShipType, 0, static_cast<long long>(ShipDefs.size()) - 1);
      for (Integer c : staged.CrewChar) vbCheckIndex(c, 0, CharDefCount - 1);
    }
    // The node is checked against 0..getTotalNodes() only for the game record and only while a
    // world is loaded.
    if (World && kind == -1) vbCheckIndex(head.node, 0, World->getTotalNodes());
    rec = staged;
    return true;
  } catch (const std::exception& e) {
    raiseDamaged(slot, kind, e);
  }
}

bool CPlayer::readWholeSlot(Integer slot, CPlayer& mother, const std::array<CPlayer*, 4>& subs, CPlayer& game,
                            SlotHead& head) {
  // The folder is checked first, so a missing or unusable folder is reported as such rather than
  // as a missing file.
  raiseOnFolderTrouble(slot, vberr::FileAccess);
  {
    // Opening errors are raised with the slot and the game file's name.
    ItemReader in = [&] {
      try {
        return SaveSlots::reader(slot, -1);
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
    // An empty slot returns false before any record is touched.
    if (isEmptySlotLine(first)) return false;
  }
  // The carrier and fleet files' position, time and node land here and are discarded; only the
  // game file fills head.
  SlotHead otherHead;
  // Records are filled one at a time, carrier, fleet kinds 1..4, then the game; a failure raises
  // after earlier records were already filled, so callers pass scratch records.
  readSlotRecord(slot, mother, 0, otherHead);
  for (Integer k = 0; k < 4; ++k) readSlotRecord(slot, *subs[k], static_cast<Integer>(k + 1), otherHead);
  readSlotRecord(slot, game, -1, head);
  return true;
}

// Returns "" for a whole slot or an empty one, else the error text naming slot and file; it reads
// into copies of this player, so nothing of the running game changes.
std::string CPlayer::SlotDamage(Integer slot) const {
  checkSlotArgs(slot, -1);
  CPlayer mother(*this), game(*this);
  // The scratch records are set up as Load's are, so the same checks apply to them.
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
  SaveSlots::recover(slot);

  SlotHead head;
  if (kind != -1) {
    // readSlotRecord stages the read, so *this changes only on success; an empty slot returns with
    // nothing changed.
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
  // Fresh carrier and fleet records start with ShipType -1, so a slot whose files say so keeps
  // them marked absent.
  mother->ShipType = -1;
  std::array<std::shared_ptr<CPlayer>, 4> subs;
  for (auto& sub : subs) {
    sub = std::make_shared<CPlayer>();
    sub->subInit();
    sub->ShipType = -1;
  }
  // The game record starts as a copy of this player, so fields the file does not hold keep their
  // running values.
  CPlayer game(*this);
  if (!readWholeSlot(slot, *mother, {subs[0].get(), subs[1].get(), subs[2].get(), subs[3].get()}, game, head)) return;
  // The game resumes only where it can be played: its ship's design and its node's map whole.
  if (!shipDefReadable(game.ShipType))
    vbRaise(vberr::FileAccess, SaveSlots::name(slot) + ": its ship cannot be read (" + shipDefPath(game.ShipType) + ")");
  // The node's map is checked before any change, so an unreadable map raises and the current game
  // goes on untouched.
  if (World) {
    const FileProblem problem = World->nodeMapProblem(head.node);
    if (!problem.empty())
      vbRaise(vberr::FileAccess, SaveSlots::name(slot) + ": " + problem.text() + ". " + World->cannotEnter(head.node));
  }

  // 1..5. All read: the game resumes from the slot.
  *this = game;
  MotherPlayer = mother;
  SubPlayers = subs;
  if (GameInterface) GameInterface->GameTime = head.gameTime;
  if (World) {
    World->CurrentNode = head.node;
    World->ClearDest();
    // CurrentEra comes from mission control; isLinkOpen reads it to open and close links for the
    // loaded game.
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
  // When the slot holds a carrier record, the carrier takes this record's universal data and
  // ClonePlayer is then applied to this record from the carrier.
  if (MotherPlayer->ShipType != -1) {
    MotherPlayer->getUniversalData(*this);
    ClonePlayer(*MotherPlayer);
  }
  MakeShipFromPlayer(ship, head.x, head.y, 1500);
  // With the carrier node cleared, the next Save takes its first branch whenever MotherShip is
  // also -1.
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
