// Save slots: a whole game written and read back, the file layout's key lines, the carrier and
// fleet records, deleted slots, damaged or missing slot files (reported, nothing changed or lost),
// a slot write cut off at any point, slots an earlier version left half swapped, and the slot
// folders as players arrange them (their own files beside the game's, case variants, links).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "campaign/CMissionControl.h"
#include "campaign/CPlayer.h"
#include "campaign/CWorld.h"
#include "campaign/SaveSlots.h"
#include "engine/GameGlobals.h"
#include "engine/MessageLog.h"
#include "engine/PlayerNotices.h"
#include "game/GameMod.h"
#include "interface/CInterface.h"
#include "levels/CMap.h"
#include "runtime/ItemFile.h"
#include "runtime/Paths.h"
#include "runtime/Rnd.h"
#include "runtime/Strings.h"
#include "runtime/Trap.h"
#include "runtime/VbError.h"
#include "ships/CShip.h"
#include "ships/CShipDef.h"
#include "sprites/SpriteMod.h"
#include "tests/support/OutsideFolder.h"
#include "tests/support/RefusingFolder.h"
#include "tests/support/TempGameDir.h"

namespace {
std::string worldNode(const std::string& title, const std::string& path, std::initializer_list<int> links) {
  std::string t = "\"" + title + "\"\r\n\"" + path + "\"\r\n100,100\r\n0\r\n\"node\"\r\n0,1," +
                  std::to_string(links.size()) + "\r\n";
  int n = 0;
  for (int l : links) {
    t += std::to_string(l) + "\r\n";
    ++n;
  }
  for (; n < 5; ++n) t += "0\r\n";
  for (int era = 0; era < 9; ++era) t += "#FALSE#\r\n";
  return t + "0\r\n";
}

// Designs 0..5: 0, 1, 2 plain ships, 3 a capital with 4 bays.
std::shared_ptr<CShipDef> design(Integer n) {
  auto d = std::make_shared<CShipDef>();
  d->ShipName = "design" + std::to_string(n);
  d->ShipBody = n == 3 ? sbCapital : sbCar;
  d->TotalMounts = n == 3 ? 7 : 2;
  if (d->ShipBody == sbCapital) d->DockBays = 4;
  d->MaxArmor = 300.0f + n;
  d->MaxShields = 200.0f + n;
  d->MaxFuel = 3000 + n;
  d->Cargo = 50;
  return d;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  size_t b = 0;
  while (b < text.size()) {
    size_t e = text.find("\r\n", b);
    if (e == std::string::npos) e = text.size();
    out.push_back(text.substr(b, e - b));
    b = e + 2;
  }
  return out;
}

int errorOf(const std::function<void()>& f, std::string* what = nullptr) {
  try {
    f();
  } catch (const VbError& e) {
    if (what) *what = e.what();
    return e.number();
  }
  return 0;
}

class SaveSlotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setRndSeedForTests(31);
    GameMode = pmPlay;
    for (int s = 0; s < 7; ++s) dir.write(SaveSlots::file(s, -1), "\"*nil*\"\r\n");
    dir.write("\\maps\\world.pnd", "\"World!\"\r\n" + worldNode("Home", "home", {1}) +
                                       worldNode("Away Port", "away", {0}) + "\"eof\"\r\n");
    ShipDefs.clear();
    for (Integer n = 0; n < 6; ++n) ShipDefs.push_back(design(n));
    Ships.clear();
    for (int i = 0; i < 16; ++i) Ships.push_back(std::make_shared<CShip>());
    installMessageLog();  // the maps' missing structure files are logged, not printed
    for (const char* name : {"home", "away"}) {
      CMap m;
      m.MapName = name;
      m.Save();
    }
    World = std::make_shared<CWorld>();
    World->Load();
    World->CurrentNode = 1;
    MissionControl = std::make_shared<CMissionControl>();
    GameInterface = std::make_shared<CInterface>();
    CurMap = new CMap();
    Player = std::make_shared<CPlayer>();
    Player->Init();
    MotherPlayer = std::make_shared<CPlayer>();
    MotherPlayer->ShipType = -1;
    MotherShip = -1;
    MotherNodePath.clear();
    MsgLog.fill("");
    MsgCount = 0;
  }
  void TearDown() override {
    setTrapSink(nullptr);
    Ships.clear();
    Sprites.clear();
    ShipDefs.clear();
    Player.reset();
    MotherPlayer.reset();
    for (auto& s : SubPlayers) s.reset();
    World.reset();
    MissionControl.reset();
    GameInterface.reset();
    delete CurMap;
    CurMap = nullptr;
    MotherShip = -1;
    MotherNodePath.clear();
    GameMode = 0;
    clearRndTestSeed();
    CheatGod = CheatAmmo = CheatCash = CheatSlowMo = false;
    DevMode = ClassicView = FollowMouse = false;
  }

  // A campaign far from the defaults, flown in Ships(0) at (1520.5, -300, 100).
  void makeGame() {
    CPlayer& p = *Player;
    p.Cash = 123456;
    p.Difficulty = 3;
    p.HasShieldBoost = true;
    p.HasAgilitator = true;
    p.HasHud20 = true;
    p.HasAutoSaver = true;
    p.HasRoboFixit = true;
    p.ArmorLev = 2;
    p.DriverName = "big al";
    p.GunnerName = "o'malley, jr";
    p.ShipType = 2;
    p.setCharDef(0, 30);
    p.setCharDef(1, 31);
    p.setResource(0, 7);
    p.setResource(7, 12);
    p.setResource(15, 3);
    p.setSecondary(4, true);
    p.setSecondaryAmmo(4, 25);
    p.setSecondaryAmmo(9, -2);
    p.setAlignLevel(2, 3);
    p.addMissionComplete("ninja01.pnd");
    p.addMissionComplete("zom02.pnd");
    p.AddMappedLoc("home");
    p.AddMappedLoc("away");
    p.setBountyHunted(5, 2);
    p.setBountyHunted(40, 1);
    p.Fuel = 2222;
    p.Armor = 150.25f;
    p.Shields = 99.5f;
    p.MakeShipFromPlayer(0, 1520.5f, -300, 100);
    Ships[0]->setMount(0, 3);
    Ships[0]->setMount(1, 9);
    SubPlayers[1]->ShipType = 1;
    SubPlayers[1]->Cash = 777;
    SubPlayers[1]->DriverName = "sub driver";
    GameInterface->GameTime = 3725;
  }
  std::string slotBytes(Integer slot) const {
    std::string all;
    for (Integer k = -1; k <= 4; ++k) all += dir.read(SaveSlots::file(slot, k)) + "|";
    return all;
  }
  TempGameDir dir;
};
}  // namespace

TEST_F(SaveSlotTest, AWholeGameIsWrittenAndReadBack) {
  makeGame();
  Player->Save(2, "my game", 0, -1);
  for (Integer k = -1; k <= 4; ++k) EXPECT_TRUE(dir.exists(SaveSlots::file(2, k))) << k;
  EXPECT_FALSE(dir.exists("\\data\\save2\\.quorvex-new"));
  EXPECT_FALSE(dir.exists("\\data\\save2\\.quorvex-ready"));

  const std::vector<std::string> save = lines(dir.read(SaveSlots::file(2, -1)));
  ASSERT_GT(save.size(), 84u);
  EXPECT_EQ(save[0], "my game");
  EXPECT_EQ(save[1], "big al");
  EXPECT_EQ(save[2], "o'malley, jr");
  EXPECT_EQ(save[3], " 3 ");
  EXPECT_EQ(save[6], "3725");
  EXPECT_EQ(save[7], "1520.5,-300,100");
  EXPECT_EQ(save[10], "#TRUE#,2,#FALSE#");
  EXPECT_EQ(save[14], "1");
  EXPECT_EQ(save[31], "123456");
  EXPECT_EQ(save[33], "3");   // mount 0, copied from the flying ship
  EXPECT_EQ(save[41], "2");
  EXPECT_EQ(save[80], "\"#startmappedlocs\"");
  EXPECT_EQ(save[81], "\"home\",0");
  EXPECT_EQ(save[save.size() - 3], "\"#bon#5#2#\"");
  EXPECT_EQ(save[save.size() - 2], "\"#bon#40#1#\"");
  EXPECT_EQ(save.back(), "\"#endmissioncompletes\"");
  // A plain ship: the carrier record is empty.
  EXPECT_EQ(lines(dir.read(SaveSlots::file(2, 0)))[41], "-1");

  // Another game runs; loading the slot brings the saved one back.
  Player = std::make_shared<CPlayer>();
  Player->Init();
  World->CurrentNode = 0;
  World->DestNode = 1;
  GameInterface->GameTime = 5;
  MissionControl->Reading = true;
  Player->Load(2, 0, -1);
  const CPlayer& p = *Player;
  EXPECT_EQ(p.Cash, 123456);
  EXPECT_EQ(p.Difficulty, 3);
  EXPECT_TRUE(p.HasShieldBoost && p.HasAgilitator && p.HasHud20 && p.HasAutoSaver && p.HasRoboFixit);
  EXPECT_FALSE(p.HasFuelDoubler || p.HasJammar || p.HasCapacitator);
  EXPECT_EQ(p.ArmorLev, 2);
  EXPECT_EQ(p.DriverName, "big al");
  EXPECT_EQ(p.GunnerName, "o'malley, jr");
  EXPECT_EQ(p.ShipType, 2);
  EXPECT_EQ(p.getCharDef(0), 30);
  EXPECT_EQ(p.getCharDef(1), 31);
  EXPECT_EQ(p.getResource(0), 7);
  EXPECT_EQ(p.getResource(7), 12);
  EXPECT_EQ(p.getResource(15), 3);
  EXPECT_EQ(p.getMount(0), 3);
  EXPECT_EQ(p.getMount(1), 9);
  EXPECT_EQ(p.getMount(2), -1);
  EXPECT_TRUE(p.getHasWeapon(4));
  EXPECT_EQ(p.getAmmo(4), 25);
  EXPECT_EQ(p.getAmmo(9), -2);
  EXPECT_EQ(p.getAlignLevel(2), 3);
  EXPECT_EQ(p.getMissionCompletes(), 1);
  EXPECT_EQ(p.getMissionComplete(0), "ninja01.pnd");
  EXPECT_EQ(p.getMissionComplete(1), "zom02.pnd");
  EXPECT_EQ(p.getMappedLocs(), 1);
  EXPECT_EQ(p.getMappedLocName(1), "away");
  EXPECT_EQ(p.getBountyHunted(5), 2);
  EXPECT_EQ(p.getBountyHunted(40), 1);
  EXPECT_EQ(p.getBountyHunted(6), 0);
  EXPECT_EQ(p.Fuel, 2222);
  EXPECT_EQ(p.Armor, 150.25f);
  EXPECT_EQ(p.Shields, 99.5f);
  // The game around the record.
  EXPECT_EQ(GameInterface->GameTime, 3725);
  EXPECT_EQ(GameInterface->prevCash, 123456);
  EXPECT_EQ(World->CurrentNode, 1);
  EXPECT_EQ(World->DestNode, -1);
  EXPECT_EQ(CurMap->MapName, "away");
  EXPECT_FALSE(MissionControl->Reading);
  const CShip& s = *Ships[0];
  EXPECT_TRUE(s.Exists);
  EXPECT_EQ(s.x, 1520.5f);
  EXPECT_EQ(s.y, -300);
  EXPECT_EQ(s.e, 1500);
  EXPECT_EQ(s.ShipType, 2);
  EXPECT_EQ(MotherPlayer->ShipType, -1);
  EXPECT_EQ(SubPlayers[0]->ShipType, -1);
  EXPECT_EQ(SubPlayers[1]->ShipType, 1);
  EXPECT_EQ(SubPlayers[1]->Cash, 777);
  EXPECT_EQ(SubPlayers[1]->DriverName, "sub driver");
  EXPECT_EQ(SubPlayers[1]->getMissionCompletes(), 0);  // fleet records keep no lists
}

TEST_F(SaveSlotTest, SinglesAreWrittenShortAndEveryEarlierFormReadsBack) {
  makeGame();
  Ships[0]->x = 1520.3f;
  Ships[0]->y = -0.1f;
  Ships[0]->e = 1e7f;
  Ships[0]->Armor = 150.3f;
  Ships[0]->Shields = 12345.678f;
  Player->Save(2, "singles", 0, -1);
  std::vector<std::string> save = lines(dir.read(SaveSlots::file(2, -1)));
  EXPECT_EQ(save[7], "1520.3,-0.1,10000000");
  EXPECT_EQ(save[32], "2222,150.3,12345.678");
  auto expectLoaded = [&] {
    Player->Load(2, 0, -1);
    EXPECT_EQ(Ships[0]->x, 1520.3f);
    EXPECT_EQ(Ships[0]->y, -0.1f);
    EXPECT_EQ(Player->Armor, 150.3f);
    EXPECT_EQ(Player->Shields, 12345.678f);
  };
  expectLoaded();
  // The same Singles as earlier saves wrote them, in double precision.
  save[7] = "1520.300048828125,-0.100000001490116,10000000";
  save[32] = "2222,150.300003051758,12345.677734375";
  std::string text;
  for (const std::string& l : save) text += l + "\r\n";
  dir.write(SaveSlots::file(2, -1), text);
  expectLoaded();
}

TEST_F(SaveSlotTest, EmptyListsAndACarrierGame) {
  // A carrier with no missions or mapped nodes: both lists are written as one empty entry, and the
  // carrier is written twice; the game resumes in it.
  Player->ShipType = 3;
  Player->MaxVals();
  Player->Cash = 50;
  Player->MakeShipFromPlayer(0, 10, 20, 30);
  Player->Save(0, "carrier", 0, -1);
  const std::vector<std::string> save = lines(dir.read(SaveSlots::file(0, -1)));
  ASSERT_EQ(save.size(), 86u);
  EXPECT_EQ(save[81], "\"\",0");
  EXPECT_EQ(save[84], "\"\"");
  EXPECT_EQ(lines(dir.read(SaveSlots::file(0, 0)))[41], "3");

  Player = std::make_shared<CPlayer>();
  Player->Init();
  Player->Load(0, 0, -1);
  EXPECT_EQ(Player->ShipType, 3);
  EXPECT_EQ(Player->Cash, 50);
  EXPECT_EQ(MotherPlayer->ShipType, 3);
  EXPECT_EQ(Player->getMissionCompletes(), 0);
  EXPECT_EQ(Player->getMissionComplete(0), "");
  EXPECT_EQ(Player->getMappedLocs(), 0);
  EXPECT_EQ(Ships[0]->ShipType, 3);
}

TEST_F(SaveSlotTest, ADeletedSlotLoadsNothing) {
  makeGame();
  Player->Save(4, "old game", 0, -1);
  dir.write(SaveSlots::file(4, -1), "\"*nil*\"\r\n");  // the delete dialog's marker; the rest stays
  auto keptMother = MotherPlayer;
  Player->Cash = 1;
  World->CurrentNode = 0;
  Player->Load(4, 0, -1);
  EXPECT_EQ(Player->Cash, 1);
  EXPECT_EQ(MotherPlayer, keptMother);
  EXPECT_EQ(World->CurrentNode, 0);
}

TEST_F(SaveSlotTest, ADamagedSlotIsReportedAndNothingChanges) {
  makeGame();
  Player->Save(1, "good", 0, -1);
  const std::string goodSave = dir.read(SaveSlots::file(1, -1));
  struct Case {
    const char* what;
    Integer kind;      // the file damaged
    std::string text;  // its new bytes; "" removes it
  } cases[] = {
      {"save cut in the goods", -1, goodSave.substr(0, goodSave.find("123456") - 10)},
      {"save cut in the mission list", -1, goodSave.substr(0, goodSave.size() - 30)},
      {"a word for the cash", -1, Replace(goodSave, "123456", "lots")},
      {"a node beyond the world", -1, Replace(goodSave, "\r\n1\r\n7\r\n", "\r\n9\r\n7\r\n")},
      {"save.pnd empty", -1, std::string("\0", 0)},
      {"mother.pnd missing", 0, ""},
      {"sub3.pnd cut short", 3, "good\r\nx\r\n"},
  };
  for (const Case& c : cases) {
    Player->Save(1, "good", 0, -1);
    if (c.text.empty() && c.kind != -1) dir.remove(SaveSlots::file(1, c.kind));
    else dir.write(SaveSlots::file(1, c.kind), c.text);
    const std::string before = slotBytes(1);
    auto game = Player;
    auto mother = MotherPlayer;
    auto sub = SubPlayers[1];
    Player->Cash = 42;
    World->CurrentNode = 0;
    GameInterface->GameTime = 9;
    std::string what;
    EXPECT_NE(errorOf([&] { Player->Load(1, 0, -1); }, &what), 0) << c.what;
    EXPECT_NE(what.find("save slot 2"), std::string::npos) << c.what << ": " << what;
    EXPECT_NE(what.find(SaveSlots::file(1, c.kind)), std::string::npos) << c.what << ": " << what;
    EXPECT_EQ(Player, game) << c.what;
    EXPECT_EQ(Player->Cash, 42) << c.what;
    EXPECT_EQ(MotherPlayer, mother) << c.what;
    EXPECT_EQ(SubPlayers[1], sub) << c.what;
    EXPECT_EQ(World->CurrentNode, 0) << c.what;
    EXPECT_EQ(GameInterface->GameTime, 9) << c.what;
    EXPECT_EQ(slotBytes(1), before) << c.what;  // reading never touches the slot
    Player->Cash = 123456;
    World->CurrentNode = 1;
  }
}

// A slot read whole whose game cannot be played — its ship's design failed to read, or its node's
// map cannot be entered — is refused with the file and why; nothing of the running game changes.
TEST_F(SaveSlotTest, AGameWhoseShipOrMapCannotBeUsedIsNotLoaded) {
  makeGame();
  Player->Save(1, "good", 0, -1);
  const std::string away = dir.read("\\maps\\away.pnd");
  struct Case {
    const char* what;
    std::function<void()> damage;
    const char* told;
  } cases[] = {
      {"the ship's design", [] { ShipDefs[2]->ReadFailed = true; },
       "save slot 2: its ship cannot be read (\\ships\\Beetle.pnd)"},
      {"the node's map", [&] { dir.write("\\maps\\away.pnd", away.substr(0, away.size() / 2)); },
       "save slot 2: \\maps\\away.pnd: Input past end of file. Away Port cannot be entered"},
  };
  for (const Case& c : cases) {
    c.damage();
    auto game = Player;
    Player->Cash = 42;
    World->CurrentNode = 0;
    std::string what;
    EXPECT_EQ(errorOf([&] { Player->Load(1, 0, -1); }, &what), vberr::FileAccess) << c.what;
    EXPECT_EQ(what, c.told) << c.what;
    EXPECT_EQ(Player, game) << c.what;
    EXPECT_EQ(Player->Cash, 42) << c.what;
    EXPECT_EQ(World->CurrentNode, 0) << c.what;
    ShipDefs[2]->ReadFailed = false;
    dir.write("\\maps\\away.pnd", away);
  }
  Player->Load(1, 0, -1);  // whole again: resumed
  EXPECT_EQ(Player->Cash, 123456);
  EXPECT_EQ(World->CurrentNode, 1);
}

TEST_F(SaveSlotTest, AFailedWriteLeavesTheOldSlotWhole) {
  makeGame();
  Player->Save(3, "first", 0, -1);
  const std::string before = slotBytes(3);
  // The last fleet record cannot be written (no number for its armour): nothing of the slot changes.
  SubPlayers[3]->Armor = std::numeric_limits<Single>::quiet_NaN();
  Player->Cash = 5;
  EXPECT_NE(errorOf([&] { Player->Save(3, "second", 0, -1); }), 0);
  EXPECT_EQ(slotBytes(3), before);
  EXPECT_FALSE(dir.exists("\\data\\save3\\.quorvex-new"));
  // Slot numbers and kinds outside the table.
  EXPECT_EQ(errorOf([&] { Player->Save(7, "x", 0, -1); }), vberr::Subscript);
  EXPECT_EQ(errorOf([&] { Player->Load(-1, 0, -1); }), vberr::Subscript);
  EXPECT_EQ(errorOf([&] { Player->Load(0, 0, 5); }), vberr::Subscript);
}

namespace {
namespace fs = std::filesystem;

std::string fileText(const std::string& real) {
  std::ifstream in(real, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string firstLineOf(const std::string& text) { return text.substr(0, text.find("\r\n")); }

// A path with its folder as the system reaches it (the last component itself not followed).
std::string realName(const fs::path& p) {
  std::error_code ec;
  const fs::path folder = fs::weakly_canonical(p.parent_path(), ec);
  return ((ec ? p.parent_path() : folder) / p.filename()).string();
}

// Every entry under the folders (links not followed) with what it is: a file's bytes, a link's
// text, "(folder)"; keyed by realName.
std::map<std::string, std::string> tree(std::initializer_list<std::string> roots) {
  std::map<std::string, std::string> all;
  for (const std::string& root : roots) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      const fs::path& p = it->path();
      all[realName(p)] = it->is_symlink()     ? "-> " + fs::read_symlink(p).string()
                         : it->is_directory() ? std::string("(folder)")
                                              : fileText(p.string());
    }
  }
  return all;
}

// The entries that differ between two trees.
std::vector<std::string> changed(const std::map<std::string, std::string>& a,
                                 const std::map<std::string, std::string>& b) {
  std::vector<std::string> out;
  for (const auto& [k, v] : a)
    if (!b.count(k) || b.at(k) != v) out.push_back(k);
  for (const auto& [k, v] : b)
    if (!a.count(k)) out.push_back(k);
  return out;
}

// Everything of the game's own making left under the folders: staging folders, committed sets,
// write temporaries, an earlier version's swap copies.
std::vector<std::string> leftovers(std::initializer_list<std::string> folders) {
  std::vector<std::string> found;
  for (const auto& [path, what] : tree(folders))
    if (fs::path(path).filename().string().find(".quorvex-") != std::string::npos) found.push_back(path);
  return found;
}

// The title line of each of the slot's six files, as the game reads them now.
std::vector<std::string> titlesRead(Integer slot) {
  std::vector<std::string> titles;
  for (Integer k = -1; k <= 4; ++k) titles.push_back(firstLineOf(fileText(SaveSlots::readPath(slot, k))));
  return titles;
}

// The files a save of the slot writes: for each of the six, the game's entry in the slot folder or
// the end of its link chain (by realName).
std::set<std::string> filesASaveWrites(Integer slot) {
  std::set<std::string> out;
  for (Integer k = -1; k <= 4; ++k) {
    int err = 0;
    out.insert(realName(followLinks(resolvePath(SaveSlots::file(slot, k)), err)));
  }
  return out;
}

struct RenameFaultOff {
  ~RenameFaultOff() { setRenameFaultForTests(nullptr); }
};

// A rename inside folder, or one that puts a write's temporary in place over its file.
bool renameASaveMayMake(const std::string& folder, const std::string& from, const std::string& to) {
  auto inside = [&](const std::string& p) { return realName(p).rfind(folder + "/", 0) == 0; };
  const bool temporary = from.size() == to.size() + std::strlen(WriteTemporaryMark) + 6 &&
                         from.compare(0, to.size(), to) == 0 &&
                         from.compare(to.size(), std::strlen(WriteTemporaryMark), WriteTemporaryMark) == 0;
  return (inside(from) && inside(to)) || temporary;
}

// Marks a folder immutable (no entry made, removed or renamed in it, even by root; what its
// folders hold stays writable) for the life of the object; ok() is false where the file system
// has no such flag.
struct ImmutableFolder {
  std::string path;
  bool set = false;
  explicit ImmutableFolder(std::string p) : path(std::move(p)) { set = flag(true); }
  ~ImmutableFolder() {
    if (set) flag(false);
  }
  bool ok() const { return set; }
  bool flag(bool on) const {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    int attr = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &attr) == 0;
    attr = on ? (attr | FS_IMMUTABLE_FL) : (attr & ~FS_IMMUTABLE_FL);
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &attr) == 0;
    ::close(fd);
    return done;
  }
};
}  // namespace

// The slot folder as players arrange it. A save changes the six files the game reads (through
// their links) and nothing else: not the player's other files in the slot folder, not a case
// variant, not a link, not the data folder or anything beside the slot or what a link leads to.
// Every rename it makes lies inside the slot folder or puts a write in place over its file; any
// other is refused here, as a data folder the player may not write would refuse it.
TEST_F(SaveSlotTest, TheSlotFolderArrangementsOfThePlayerAreSaved) {
  RenameFaultOff faultOff;
  makeGame();
  const std::string slot = dir.real("\\data\\save2");
  auto linkSlotTo = [&](const std::string& where, const std::string& linkText) {
    fs::create_directories(fs::path(where).parent_path());
    fs::rename(slot, where);
    fs::create_symlink(linkText, slot);
  };
  struct Case {
    const char* what;
    std::function<void(const OutsideFolder&)> arrange;
    bool dataImmutable = false;
  } cases[] = {
      {"the player's SAVE.PND beside save.pnd, notes and a folder of theirs",
       [&](const OutsideFolder&) {
         writeFile(slot + "/SAVE.PND", "mine");
         writeFile(slot + "/notes.txt", "my notes");
         writeFile(slot + "/screens/a.png", "png bytes");
       }},
      {"two case variants of sub1.pnd: the lowest is the game's",
       [&](const OutsideFolder&) {
         fs::rename(slot + "/sub1.pnd", slot + "/SUB1.pnd");
         writeFile(slot + "/Sub1.PND", "mine");
       }},
      {"save.pnd linked elsewhere, mother.pnd by a relative link",
       [&](const OutsideFolder& e) {
         fs::rename(slot + "/save.pnd", e / "game.pnd");
         fs::rename(slot + "/mother.pnd", e / "carrier.pnd");
         fs::create_symlink(e / "game.pnd", slot + "/save.pnd");
         fs::create_symlink("../../../" + e.name() + "/carrier.pnd", slot + "/mother.pnd");
       }},
      {"the slot folder linked elsewhere with a trailing slash",
       [&](const OutsideFolder& e) { linkSlotTo(e / "slot", e / "slot/"); }},
      {"the slot folder linked elsewhere by a relative link, with a game file linked beside it",
       [&](const OutsideFolder& e) {
         linkSlotTo(e / "slots/three", "../../" + e.name() + "/slots/three");
         fs::rename(e / "slots/three/sub4.pnd", e / "slots/fleet4.pnd");
         fs::create_symlink("../fleet4.pnd", e / "slots/three/sub4.pnd");
         writeFile(e / "slots/three.notes", "beside the slot");
       }},
      {"the slot folder linked to the data folder itself",
       [&](const OutsideFolder&) {
         fs::remove_all(slot);
         fs::create_symlink("../data", slot);
       }},
      {"a data folder that takes no new entry, renames or removals", [](const OutsideFolder&) {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OutsideFolder elsewhere;
    ASSERT_FALSE(elsewhere.path.empty());
    if (fs::is_symlink(slot)) fs::remove(slot);
    fs::remove_all(slot);
    Player->Cash = 100;
    Player->Save(2, "old", 0, -1);
    c.arrange(elsewhere);
    const auto before = tree({dir.path(), elsewhere.path});
    const std::set<std::string> written = filesASaveWrites(2);
    const std::string slotEnd = realName(resolvePath("\\data\\save2") + "/x");
    const std::string slotFolder = slotEnd.substr(0, slotEnd.size() - 2);
    resetPlayerNotices();
    Player->Cash = 200;
    std::string refused;
    {
      std::optional<ImmutableFolder> data;
      if (c.dataImmutable) {
        data.emplace(dir.real("\\data"));
        ASSERT_TRUE(data->ok());
      }
      setRenameFaultForTests([&](const std::string& from, const std::string& to) {
        return renameASaveMayMake(slotFolder, from, to) ? 0 : EACCES;
      });
      EXPECT_EQ(errorOf([&] { Player->Save(2, "new", 0, -1); }, &refused), 0) << refused;
      setRenameFaultForTests(nullptr);
    }
    std::vector<std::string> unexpected;
    for (const std::string& p : changed(before, tree({dir.path(), elsewhere.path})))
      if (!written.count(p)) unexpected.push_back(p);
    EXPECT_EQ(unexpected, std::vector<std::string>{});
    for (const std::string& p : written) EXPECT_EQ(firstLineOf(fileText(p)), "new") << p;
    EXPECT_EQ(titlesRead(2), std::vector<std::string>(6, "new"));
    EXPECT_EQ(leftovers({dir.path(), elsewhere.path}), std::vector<std::string>{});
    EXPECT_EQ(playerNoticeTexts(), std::vector<std::string>{});
    Player->Cash = 1;
    Player->Load(2, 0, -1);
    EXPECT_EQ(Player->Cash, 200);
    if (fs::is_symlink(slot)) fs::remove(slot);
  }
}

// What a save cannot put its six files into is refused before anything changes, naming the file and
// what the player can do: the slot, its links and what they lead to stay as they were.
TEST_F(SaveSlotTest, WhatASaveCannotPutItsFilesIntoIsRefusedNamingItAndWhatToDo) {
  makeGame();
  const std::string slot = dir.real("\\data\\save2");
  const std::string toSave = " to save into this slot)";
  struct Case {
    const char* what;
    std::function<void(const OutsideFolder&, std::optional<ReadOnlyFolder>&)> arrange;
    std::string told;  // with E for the outside folder
  } cases[] = {
      {"a link that loops",
       [&](const OutsideFolder&, auto&) {
         fs::remove(slot + "/mother.pnd");
         fs::create_symlink("mother.pnd", slot + "/mother.pnd");
       },
       "Path/File access error (\\data\\save2\\mother.pnd: a link that leads back to itself; point the link at a "
       "file the game may write, or remove it" + toSave},
      {"a link to a folder",
       [&](const OutsideFolder& e, auto&) {
         fs::create_directories(e / "folder");
         fs::remove(slot + "/sub2.pnd");
         fs::create_symlink(e / "folder", slot + "/sub2.pnd");
       },
       "Path/File access error (\\data\\save2\\sub2.pnd (a link to E/folder): a folder, not a file; point the link "
       "at a file the game may write, or remove it" + toSave},
      {"a link into a folder that is not there",
       [&](const OutsideFolder& e, auto&) {
         fs::remove(slot + "/sub1.pnd");
         fs::create_symlink(e / "gone/sub1.pnd", slot + "/sub1.pnd");
       },
       "Path/File access error (\\data\\save2\\sub1.pnd (a link to E/gone/sub1.pnd): the folder E/gone is missing; "
       "point the link at a file the game may write, or remove it" + toSave},
      {"a link to a write-protected file",
       [&](const OutsideFolder& e, auto&) {
         fs::rename(slot + "/save.pnd", e / "game.pnd");
         fs::permissions(e / "game.pnd", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         fs::create_symlink(e / "game.pnd", slot + "/save.pnd");
       },
       "Path/File access error (\\data\\save2\\save.pnd (a link to E/game.pnd): the file is write-protected; make "
       "the file it leads to writable, or remove the link" + toSave},
      {"two game files linked to one file",
       [&](const OutsideFolder& e, auto&) {
         fs::rename(slot + "/sub3.pnd", e / "fleet.pnd");
         fs::remove(slot + "/sub4.pnd");
         fs::create_symlink(e / "fleet.pnd", slot + "/sub3.pnd");
         fs::create_symlink(e / "fleet.pnd", slot + "/sub4.pnd");
       },
       "Path/File access error (\\data\\save2\\sub3.pnd and \\data\\save2\\sub4.pnd lead to the same file "
       "E/fleet.pnd; give each its own file" + toSave},
      {"a folder under a game file's name",
       [&](const OutsideFolder&, auto&) {
         fs::remove(slot + "/sub2.pnd");
         writeFile(slot + "/sub2.pnd/mine.txt", "mine");
       },
       "Path/File access error (\\data\\save2\\sub2.pnd: a folder, not a file; move it out of \\data\\save2" +
           toSave},
      {"a write-protected game file",
       [&](const OutsideFolder&, auto&) {
         fs::permissions(slot + "/sub3.pnd", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       },
       "Path/File access error (\\data\\save2\\sub3.pnd: the file is write-protected; make it writable" + toSave},
      {"a slot folder on a read-only disk",
       [&](const OutsideFolder&, std::optional<ReadOnlyFolder>& ro) {
         ro.emplace(slot);
         ASSERT_EQ(ro->refused(), "");
       },
       "Path/File access error: the folder \\data\\save2 cannot be written (the folder is read-only); make it "
       "writable, or save into another slot"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OutsideFolder elsewhere;
    std::error_code ec;
    fs::permissions(slot + "/sub3.pnd", fs::perms::owner_write, fs::perm_options::add, ec);
    fs::remove_all(slot);
    Player->Save(2, "old", 0, -1);
    std::optional<ReadOnlyFolder> readOnly;
    c.arrange(elsewhere, readOnly);
    const auto before = tree({dir.path(), elsewhere.path});
    std::string what;
    EXPECT_EQ(errorOf([&] { Player->Save(2, "new", 0, -1); }, &what), vberr::FileAccess);
    EXPECT_EQ(what, Replace(c.told, "E/", elsewhere.path + "/"));
    EXPECT_EQ(changed(before, tree({dir.path(), elsewhere.path})), std::vector<std::string>{});
  }
}

// A save cut off (a kill) before any one of its renames leaves the slot as the game reads it either
// the whole old game or the whole new one, and the next start keeps that one, leaves nothing of the
// save behind and keeps the player's files and links as they were.
TEST_F(SaveSlotTest, ASaveCutOffAtAnyStepLeavesTheOldOrTheNewSlotWhole) {
  makeGame();
  const std::string slot = dir.real("\\data\\save2");
  Player->Save(2, "old", 0, -1);
  std::vector<std::string> oldFiles;
  for (Integer k = -1; k <= 4; ++k) oldFiles.push_back(dir.read(SaveSlots::file(2, k)));
  struct Arrangement {
    const char* what;
    std::function<void(const OutsideFolder&)> arrange;
  } arrangements[] = {
      {"a slot folder with the player's notes", [&](const OutsideFolder&) { writeFile(slot + "/notes.txt", "mine"); }},
      {"two game files linked elsewhere",
       [&](const OutsideFolder& e) {
         for (const char* name : {"save.pnd", "sub4.pnd"}) {
           fs::rename(slot + "/" + name, e / name);
           fs::create_symlink(e / name, slot + "/" + name);
         }
       }},
      {"the slot folder linked elsewhere",
       [&](const OutsideFolder& e) {
         fs::rename(slot, e / "slot");
         fs::create_symlink(e / "slot", slot);
       }},
  };
  for (const Arrangement& a : arrangements) {
    bool sawOld = false, sawNew = false, finished = false;
    for (int cut = 1; !finished && cut < 100; ++cut) {
      SCOPED_TRACE(std::string(a.what) + ", cut before rename " + std::to_string(cut));
      OutsideFolder elsewhere;
      if (fs::is_symlink(slot)) fs::remove(slot);
      fs::remove_all(slot);
      for (Integer k = -1; k <= 4; ++k) dir.write(SaveSlots::file(2, k), oldFiles[k + 1]);
      a.arrange(elsewhere);
      auto others = [&] {  // everything but the six files the save writes
        auto all = tree({dir.path(), elsewhere.path});
        for (const std::string& p : filesASaveWrites(2)) all.erase(p);
        return all;
      };
      const auto before = others();
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        int renames = 0;
        setRenameFaultForTests([&](const std::string&, const std::string&) {
          if (++renames == cut) ::_exit(3);  // killed here
          return 0;
        });
        try {
          Player->Save(2, "new", 0, -1);
        } catch (...) {
          ::_exit(4);
        }
        ::_exit(0);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status));
      ASSERT_NE(WEXITSTATUS(status), 4) << "the save was refused";
      finished = WEXITSTATUS(status) == 0;
      const std::vector<std::string> read = titlesRead(2);
      const std::string title = read[0];
      EXPECT_TRUE(title == "old" || title == "new") << title;
      EXPECT_EQ(read, std::vector<std::string>(6, title));
      (title == "old" ? sawOld : sawNew) = true;
      CPlayer::RemoveCutWrites();  // the next start
      EXPECT_EQ(titlesRead(2), std::vector<std::string>(6, title));
      EXPECT_EQ(leftovers({dir.path(), elsewhere.path}), std::vector<std::string>{});
      EXPECT_EQ(changed(before, others()), std::vector<std::string>{});
    }
    EXPECT_TRUE(finished && sawOld && sawNew) << a.what;
  }
}

// A slot that an earlier version left half swapped (its folder set aside as "save<N>.quorvex-old"
// and a new copy staged as "save<N>.quorvex-new", or only one of them) is put back by the next
// start or load: the old folder with everything the player kept in it, else a new copy that holds
// all six files; what is left of the swap goes.
TEST_F(SaveSlotTest, ASlotLeftHalfSwappedByAnEarlierVersionIsPutBack) {
  makeGame();
  const std::string slot = dir.real("\\data\\save2");
  Player->Cash = 200;
  Player->Save(4, "new", 0, -1);
  const std::string newCopy = dir.real("\\data\\save4");
  struct Case {
    const char* what;
    std::function<void(const OutsideFolder&)> arrange;
    const char* title;  // of the slot afterwards; "" for no game
    std::string notes;  // where the player's notes are afterwards, "" for none
    bool byLoad = false;
  } cases[] = {
      {"the old folder set aside, a whole new copy beside it",
       [&](const OutsideFolder&) {
         fs::rename(slot, slot + ".quorvex-old");
         fs::copy(newCopy, slot + ".quorvex-new");
       },
       "old", slot + "/notes.txt"},
      {"the same, put back by loading the slot",
       [&](const OutsideFolder&) {
         fs::rename(slot, slot + ".quorvex-old");
         fs::copy(newCopy, slot + ".quorvex-new");
       },
       "old", slot + "/notes.txt", true},
      {"the old folder set aside, a new copy without its save.pnd",
       [&](const OutsideFolder&) {
         fs::rename(slot, slot + ".quorvex-old");
         fs::copy(newCopy, slot + ".quorvex-new");
         fs::remove(slot + ".quorvex-new/save.pnd");
       },
       "old", slot + "/notes.txt"},
      {"no old folder (a first save), a whole new copy",
       [&](const OutsideFolder&) {
         fs::remove_all(slot);
         fs::copy(newCopy, slot + ".quorvex-new");
       },
       "new", ""},
      {"no old folder, a new copy cut short",
       [&](const OutsideFolder&) {
         fs::remove_all(slot);
         writeFile(slot + ".quorvex-new/save.pnd", "\"half");
       },
       "", ""},
      {"the slot whole, an unfinished copy beside it",
       [&](const OutsideFolder&) { writeFile(slot + ".quorvex-new/save.pnd", "\"half"); }, "old", slot + "/notes.txt"},
      {"a linked slot whose folder was set aside beside where the link leads",
       [&](const OutsideFolder& e) {
         fs::rename(slot, e / "slot3.quorvex-old");
         fs::copy(newCopy, e / "slot3.quorvex-new");
         fs::create_symlink(e / "slot3", slot);
       },
       "old", "E/slot3/notes.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OutsideFolder elsewhere;
    if (fs::is_symlink(slot)) fs::remove(slot);
    fs::remove_all(slot);
    Player->Cash = 100;
    Player->Save(2, "old", 0, -1);
    writeFile(slot + "/notes.txt", "mine");
    c.arrange(elsewhere);
    if (c.byLoad) {
      Player->Cash = 1;
      Player->Load(2, 0, -1);
      EXPECT_EQ(Player->Cash, 100);
    } else {
      CPlayer::RemoveCutWrites();  // the next start
    }
    if (*c.title) {
      EXPECT_EQ(titlesRead(2), std::vector<std::string>(6, c.title));
    } else {
      EXPECT_FALSE(SaveSlots::hasFiles(2));
    }
    if (!c.notes.empty()) {
      EXPECT_EQ(fileText(Replace(c.notes, "E/", elsewhere.path + "/")), "mine");
    }
    EXPECT_EQ(leftovers({dir.path(), elsewhere.path}), std::vector<std::string>{});
  }
}
