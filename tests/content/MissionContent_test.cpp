// The default missions in content/: every script line of every mission compiles, the headers
// read without a complaint, the unlock list opens eras that hold missions, every node that can
// be played and has police to offer one has its map mission, together the missions use every command, header key,
// landing word and placeholder of the script language, and no ship a mission turns on the player
// is labelled friendly on the target panel. A job that ends with a landing says its last line
// before that landing (the job pays and passes at it); a mission clock is shown only
// for a time limit the player sees run out; and every mission's name and description, laid out by
// the text writer as the mission-control board lays them out, stay inside the board's row.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "campaign/CMissionControl.h"
#include "campaign/CMissionPhase.h"
#include "campaign/CPlayer.h"
#include "campaign/CWorld.h"
#include "engine/CText.h"
#include "engine/CTextureMonster.h"
#include "engine/GameGlobals.h"
#include "engine/MessageLog.h"
#include "game/LoaderMod.h"
#include "levels/CMap.h"
#include "runtime/ItemFile.h"
#include "runtime/Strings.h"
#include "tests/support/MediaFixture.h"
#include "tests/support/TempGameDir.h"

namespace fs = std::filesystem;

namespace {

const std::string kMissions = std::string(QV_SOURCE_DIR) + "/content/missions";

const std::set<std::string> kKeywords = {
    "wait", "pass", "fail", "spawn", "dir", "tag", "*", "goto", "print", "gotophase", "iftruegoto", "iffalsegoto",
    "ifpathgoto", "popup", "linklanding", "timelim", "payme", "killtimer", "clearout", "lock", "unlock",
    "makehostile", "makefriendly", "ifpathnotgoto", "autoevac", "unclear", "forcefriend", "spawnxy", "specialgift",
    "timerlink", "explodewarp", "makemeblarg", "totalheal", "spawnup", "forceevac", "makemotama", "makeishuo",
    "popfoc", "rollcredits", "ifequippedgoto", "ifsecondarygoto", "ifplundergoto", "ifhasdestgoto", "ifhasrscgoto",
    "ifhasnorscgoto", "ifhascapitalgoto", "ifhasnotcapitalgoto"};
const std::set<std::string> kHeaderKeys = {"align", "owner",    "level",   "recyclable", "name",
                                           "desc",  "prohibit", "nolevup", "israndom"};
const std::set<std::string> kLandingWords = {
    "hardware", "planethardware", "parts", "restaurant", "rest", "dinner", "gas", "gasblaster",
    "ships", "shipyard", "shopping", "shoppermart", "ultramart", "mart", "ammo", "ammodepot",
    "hut", "trading", "bank", "firstbank", "missioncontrol", "mcontrol", "control"};

struct MissionFile {
  std::string folder;  // "era0", "map"
  std::string name;
  std::vector<std::string> lines;
};

std::vector<MissionFile> allMissions() {
  std::vector<MissionFile> out;
  for (const auto& d : fs::directory_iterator(kMissions)) {
    if (!d.is_directory()) continue;
    for (const auto& f : fs::directory_iterator(d.path())) {
      if (f.path().extension() != ".pnd") continue;
      out.push_back({d.path().filename().string(), f.path().filename().string(),
                     readLines("\\" + fs::relative(f.path(), std::string(QV_SOURCE_DIR) + "/content").string())});
    }
  }
  return out;
}

// Command codes of the script language (CMissionPhase) the checks below follow.
enum Code : Long {
  cWait = 0, cPass = 1, cFail = 2, cDir = 4, cTag = 5, cGoto = 6, cGotoPhase = 8, cPopup = 12, cLinkLanding = 13,
  cTimerLink = 28, cPopFoc = 36
};

// Each phase of a mission compiled as mission control compiles it (comments and empty lines left out).
std::vector<std::vector<ScriptLine>> phasesOf(const MissionFile& m) {
  std::vector<std::vector<ScriptLine>> out;
  std::unique_ptr<CMissionPhase> p;
  for (const std::string& raw : m.lines) {
    if (raw.rfind("#phase ", 0) == 0) {
      p = std::make_unique<CMissionPhase>();
      p->Reset();
      continue;
    }
    if (raw.rfind("#endphase", 0) == 0 && p) {
      out.push_back(p->getLines());
      p.reset();
      continue;
    }
    if (p && !Trim(raw).empty() && raw.rfind("//", 0) != 0) p->AddLine(raw);
  }
  return out;
}

// The line index of the tag a jump to `name` lands on, -1 none.
long tagLine(const std::vector<ScriptLine>& lines, const std::string& name) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].code == cTag && lines[i].args[0] == name) return static_cast<long>(i);
  return -1;
}

// The codes a phase runs from line `from` on, "goto" jumps followed (conditional jumps not taken),
// up to and with the first that makes it wait (wait, pass, fail, gotophase) or to its end.
std::vector<Long> runFrom(const std::vector<ScriptLine>& lines, long from) {
  std::vector<Long> codes;
  for (long i = from, steps = 0; i >= 0 && i < static_cast<long>(lines.size()) && steps < 1000; ++i, ++steps) {
    const ScriptLine& l = lines[static_cast<size_t>(i)];
    codes.push_back(l.code);
    if (l.code == cWait || l.code == cPass || l.code == cFail || l.code == cGotoPhase) break;
    if (l.code == cGoto) i = tagLine(lines, l.args[0]);
  }
  return codes;
}

bool has(const std::vector<Long>& codes, std::initializer_list<Long> any) {
  return std::any_of(codes.begin(), codes.end(),
                     [&](Long c) { return std::find(any.begin(), any.end(), c) != any.end(); });
}

class MissionContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::make_unique<TempGameDir>(std::string(QV_SOURCE_DIR) + "/content");
    savedDev = DevMode;
    Player = std::make_shared<CPlayer>();
    DevMode = true;
    MsgLog.fill("");
    World = std::make_shared<CWorld>();
    World->Load();
    World->CurrentNode = World->getNodeFromPath("losgatos");
    MissionControl = std::make_shared<CMissionControl>();
  }
  void TearDown() override {
    MissionControl.reset();
    World.reset();
    Player.reset();
    DevMode = savedDev;
    dir.reset();
  }
  static bool loggedAny(const std::string& part) {
    for (const std::string& l : MsgLog)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  std::unique_ptr<TempGameDir> dir;
  bool savedDev = false;
};

}  // namespace

TEST_F(MissionContentTest, EveryScriptLineCompilesAndTheMissionsCoverTheLanguage) {
  std::set<std::string> keywords, keys, landings;
  bool nodePlaceholders[4] = {}, portraitPlaceholder = false, fails = false, timerTag = false, plainTimer = false;
  int nolevup = 0, levelling = 0, recyclable = 0, israndom = 0;
  const std::vector<MissionFile> files = allMissions();
  ASSERT_FALSE(files.empty());
  for (const MissionFile& m : files) {
    const std::string where = m.folder + "/" + m.name;
    bool inPhase = false, sawNolevup = false;
    int phases = 0;
    for (const std::string& raw : m.lines) {
      const std::string line = Trim(raw);
      if (raw.rfind("#def", 0) == 0) {
        EXPECT_FALSE(inPhase) << where << ": header inside a phase";
        const std::string key = LCase(Mid(line, 6).substr(0, Mid(line, 6).find(' ')));
        keys.insert(key);
        sawNolevup |= key == "nolevup";
        recyclable += key == "recyclable" && line.back() == '1';
        israndom += key == "israndom";
        continue;
      }
      if (raw.rfind("#phase ", 0) == 0) {
        const double n = Val(raw.substr(7));
        EXPECT_TRUE(n >= 0 && n <= 7) << where << ": " << raw;
        inPhase = true;
        ++phases;
        continue;
      }
      if (raw.rfind("#endphase", 0) == 0) {
        inPhase = false;
        continue;
      }
      if (line.empty() || raw.rfind("//", 0) == 0) continue;
      EXPECT_TRUE(inPhase) << where << ": a line outside every phase: " << raw;
      CMissionPhase p;
      p.Reset();
      p.AddLine(raw);
      EXPECT_NE(p.getLines().at(0).code, -1) << where << ": does not compile: " << raw;
      const std::string word = line.substr(0, line.find(' '));
      keywords.insert(word);
      if (word == "linklanding") landings.insert(LCase(Trim(p.getLines()[0].args[0])));
      fails |= word == "fail";
      timerTag |= word == "timerlink";
      plainTimer |= word == "timelim";
      const char* node[] = {"%dt", "%dp", "%ln", "%ld"};
      for (int k = 0; k < 4; ++k) nodePlaceholders[k] |= raw.find(node[k]) != std::string::npos;
      portraitPlaceholder |= raw.find("%pn") != std::string::npos;
    }
    EXPECT_GE(phases, 1) << where;
    if (m.folder != "map") (sawNolevup ? nolevup : levelling) += 1;
  }
  for (const std::string& k : kKeywords) EXPECT_TRUE(keywords.count(k)) << "no mission uses " << k;
  for (const std::string& k : kHeaderKeys) EXPECT_TRUE(keys.count(k)) << "no mission has the header " << k;
  for (const std::string& w : kLandingWords) EXPECT_TRUE(landings.count(w)) << "no mission lands at " << w;
  for (bool used : nodePlaceholders) EXPECT_TRUE(used);
  EXPECT_TRUE(portraitPlaceholder);
  EXPECT_TRUE(fails && timerTag && plainTimer);
  EXPECT_GE(nolevup, 1);
  EXPECT_GE(levelling, 1);
  EXPECT_GE(recyclable, 1);
  EXPECT_GE(israndom, 1);
}

TEST_F(MissionContentTest, HeadersReadCleanlyAndTheUnlockListOpensErasWithMissions) {
  MissionControl->GetMissionDefs();
  const std::vector<EraUnlock> unlocks = MissionControl->getEraUnlocks();
  ASSERT_GE(unlocks.size(), 3u);
  Integer top = 0;
  for (const EraUnlock& u : unlocks) {
    // The mission that opens era e is one of era e - 1.
    EXPECT_TRUE(fs::exists(kMissions + "/era" + std::to_string(u.era - 1) + "/" + u.mission + ".pnd"))
        << u.era << " " << u.mission;
    top = std::max(top, u.era);
  }
  EXPECT_GE(top, 3);
  for (Integer era = 0; era <= top; ++era) {
    World->CurrentEra = era;
    MissionControl->GetMissionDefs();
    EXPECT_FALSE(MissionControl->getMissionDefs().empty()) << "era " << era;
    for (const MissionDef& d : MissionControl->getMissionDefs()) {
      EXPECT_FALSE(d.name.empty()) << d.file;
      EXPECT_FALSE(d.desc.empty()) << d.file;
      if (d.random >= 0) {
        EXPECT_EQ(d.name.find("%dt"), std::string::npos) << d.file;  // the destination's title
        EXPECT_NE(d.name.find(World->getNodeTitle(d.random)), std::string::npos) << d.file;
        EXPECT_FALSE(d.landing.empty()) << d.file;
      }
    }
  }
  EXPECT_FALSE(loggedAny("Unidentified"));
  EXPECT_FALSE(loggedAny("Error"));
  EXPECT_FALSE(loggedAny("Missing"));
}

TEST_F(MissionContentTest, EveryPlayableNodeHasItsMapMission) {
  for (Integer n = 0; n <= World->getTotalNodes(); ++n) {
    const std::string path = World->getNodePath(n);
    if (path.empty() || path == "demoscene") continue;  // the title scene is never flown
    if (World->getNodeWorldType(n) == 10) continue;     // no traffic, so no police to offer a job
    const std::string file = kMissions + "/map/map-" + path + ".pnd";
    EXPECT_TRUE(fs::exists(file)) << path;
  }
}

// The target panel names a ship by its unit's description: a ship a script spawns and then turns
// on the player ("makehostile") must not read as a friend there.
TEST_F(MissionContentTest, NoShipTurnedOnThePlayerIsLabelledFriendly) {
  const CMap map;  // reads the unit table of the content
  int hostile = 0;
  for (const MissionFile& m : allMissions()) {
    std::map<std::string, std::string> unitOf;  // tag -> unit keyword of its spawn line
    for (const std::string& raw : m.lines) {
      CMissionPhase p;
      p.Reset();
      p.AddLine(raw);
      const ScriptLine& l = p.getLines().at(0);
      const std::string word = Trim(raw).substr(0, Trim(raw).find(' '));
      if (word == "spawn" || word == "spawnxy" || word == "spawnup") unitOf[LCase(Trim(l.args[0]))] = l.args[1];
      if (word != "makehostile" || !unitOf.count(LCase(Trim(l.args[0])))) continue;
      const std::string unit = unitOf[LCase(Trim(l.args[0]))];
      const std::string desc = LCase(map.getShipUnitDesc(map.getUnitFromString(unit)));
      ++hostile;
      EXPECT_EQ(desc.find("friend"), std::string::npos)
          << m.folder << "/" << m.name << ": " << l.args[0] << " (" << unit << ") reads \"" << desc << "\"";
    }
  }
  EXPECT_GT(hostile, 10);  // every map job turns two ships on the player
}

// Landing at the structure a job links opens no store: it opens the wait screen (3 s, then flight)
// and the script goes on from the landing's tag. A job that ends with that landing says its last
// line before it: the lines after the landing pay and pass without a word. The table
// holds every such job, so a new one is checked too.
TEST_F(MissionContentTest, AJobEndedByALandingSaysItsLastLineBeforeTheLanding) {
  const std::set<std::string> landingEnded = {
      "era0/courier.pnd",       "era0/ninjapost.pnd",      "era0/pterowatch.pnd",   "era0/zomsoup.pnd",
      "era1/tour.pnd",          "era3/finale.pnd",         "map/map-cyborgbase.pnd", "map/map-freeport.pnd",
      "map/map-losgatos.pnd",   "map/map-necropolis.pnd",  "map/map-ninjaharbor.pnd", "map/map-pteronexus.pnd",
      "map/map-rustbelt.pnd",   "map/map-shuriken.pnd",    "map/map-skullcove.pnd",  "map/map-zafiaalley.pnd",
      "map/map-zomflats.pnd"};
  std::set<std::string> found;
  for (const MissionFile& m : allMissions()) {
    const std::string where = m.folder + "/" + m.name;
    for (const std::vector<ScriptLine>& lines : phasesOf(m))
      for (const ScriptLine& l : lines) {
        if (l.code != cLinkLanding) continue;
        const long tag = tagLine(lines, l.args[1]);
        ASSERT_GE(tag, 0) << where << ": no tag " << l.args[1];
        const std::vector<Long> after = runFrom(lines, tag + 1);
        if (after.empty() || after.back() != cPass) continue;  // a leg of a longer job, or no end here
        found.insert(where);
        EXPECT_FALSE(has(after, {cPopup, cPopFoc}))
            << where << ": speaks after the landing that ends it";
      }
  }
  EXPECT_EQ(found, landingEnded);
}

// A mission clock stands under the directive while it runs, so it is there for a time limit: one
// that fails the job (timelim), or a timer whose run-out the player sees (its tag's lines pass,
// fail, speak or give a new directive before they wait). A delay that only brings ships in or
// turns them is counted with waits, without a clock.
TEST_F(MissionContentTest, EveryMissionClockIsATimeLimitThePlayerSeesRunOut) {
  int timers = 0;
  for (const MissionFile& m : allMissions())
    for (const std::vector<ScriptLine>& lines : phasesOf(m))
      for (const ScriptLine& l : lines) {
        if (l.code != cTimerLink) continue;
        ++timers;
        const long tag = tagLine(lines, l.args[1]);
        ASSERT_GE(tag, 0) << m.folder << "/" << m.name << ": no tag " << l.args[1];
        EXPECT_TRUE(has(runFrom(lines, tag + 1), {cPass, cFail, cPopup, cPopFoc, cDir}))
            << m.folder << "/" << m.name << ": the clock of \"timerlink " << l.args[0] << ", " << l.args[1]
            << "\" runs out without a word: a delay, to be counted with waits";
      }
  EXPECT_GT(timers, 0);
}

namespace {

// The mission-control board's row of entry 0, from the panel's corner: the row 440 x 85 at (30, 42),
// the name at size 0.5 from (130, 60), the description word-wrapped at 350 and size 0.45 from
// (130, 75). The text writer draws on the recording device with a plain white font, so every
// glyph is a recorded sprite draw; a glyph's ink lies within its advance width.
class MissionBoardRowTest : public MediaFixture {
 protected:
  void SetUp() override {
    {
      // Every title a destination placeholder may stand for, from the world file (the world map's
      // pictures are not wanted here).
      TempGameDir content(std::string(QV_SOURCE_DIR) + "/content");
      TexMon.reset();
      CWorld world;
      world.Load();
      for (Integer n = 0; n <= world.getTotalNodes(); ++n) titles.push_back(world.getNodeTitle(n));
    }
    MediaFixture::SetUp();
    dir.reset();
    dir = std::make_unique<TempGameDir>(std::string(QV_SOURCE_DIR) + "/content");
    const std::vector<uint32_t> white(256 * 256, 0xFFFFFFFF);
    dir->write("\\gfx\\text.dds", encodeDds(256, 256, white));
    dir->write("\\gfx\\text.bmp", encodeBmp(256, 256, white));
    LoadFontTextures();
  }

  struct Ink {
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
  };
  // Where the glyphs of one drawing land.
  Ink inkOf(const std::function<void()>& draw) {
    clearCalls();
    draw();
    Ink ink;
    for (const D3DCall& g : callsOf(D3DCallKind::SpriteDraw)) {
      const Integer cell = static_cast<Integer>((g.rect.top / 36) * 8 + g.rect.left / 32);
      char ch = 0;
      for (int k = 33; k < 127; ++k)
        if (CText::getCharCell(static_cast<char>(k)) == cell) ch = static_cast<char>(k);
      const float x = g.matrix.m[3][0], y = g.matrix.m[3][1], s = g.matrix.m[0][0];
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x + CText::getCharWidth(ch) * s);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y + 36 * s);
    }
    return ink;
  }

  std::vector<std::string> titles;
};

}  // namespace

TEST_F(MissionBoardRowTest, EveryMissionsNameAndDescriptionStayInsideItsBoardRow) {
  constexpr float RowLeft = 30, RowTop = 42, RowRight = 30 + 440, RowBottom = 42 + 85;
  CText& text = *GameText;
  int checked = 0;
  for (const auto& era : fs::directory_iterator(kMissions)) {
    if (era.path().filename().string().rfind("era", 0) != 0) continue;
    for (const auto& f : fs::directory_iterator(era.path())) {
      if (f.path().extension() != ".pnd") continue;
      const std::string where = era.path().filename().string() + "/" + f.path().filename().string();
      std::string name, desc;
      for (const std::string& raw : readLines("\\missions\\" + where)) {
        if (raw.rfind("#def name ", 0) == 0) name = raw.substr(10);
        if (raw.rfind("#def desc ", 0) == 0) desc = raw.substr(10);
      }
      ASSERT_FALSE(desc.empty()) << where;
      for (const std::string& title : titles) {
        const std::string n = Replace(name, "%dt", title), d = Replace(desc, "%dt", title);
        const Ink nameInk = inkOf([&] {
          text.setSize(0.5f);
          text.drawText(130, 60, n, 0, false, false);
        });
        const Ink descInk = inkOf([&] {
          text.setSize(0.45f);
          text.makeBlock(350, d);
          text.drawBlock(130, 75, 0);
        });
        for (const Ink& ink : {nameInk, descInk}) {
          EXPECT_GE(ink.left, RowLeft) << where;
          EXPECT_LE(ink.right, RowRight) << where << " (" << title << "): \"" << d << "\" ends "
                                        << ink.right - RowRight << " px past the row's right edge";
          EXPECT_GE(ink.top, RowTop) << where;
          EXPECT_LE(ink.bottom, RowBottom) << where << " (" << title << "): \"" << d << "\" runs below its row";
        }
        ++checked;
        if (n == name && d == desc) break;  // no destination in it
      }
    }
  }
  EXPECT_GT(checked, 12);
}
