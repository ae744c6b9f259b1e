// Mission control: the unlock list and headers of an era, the board's offer rules, loading with
// placeholders, phase switches, completion records and the era that follows them.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "campaign/CMissionControl.h"
#include "engine/PlayerNotices.h"
#include "tests/campaign/MissionFixture.h"
#include "tests/support/EchoedLines.h"

namespace {

class MissionControlTest : public MissionTest {
 protected:
  // A world of linked nodes "home" (neutral) and "away", the player at home.
  void makeWorld() {
    World = std::make_shared<CWorld>();
    World->AddNode("Home Town", "home", 100, 100, "", 0, 0, 0);
    World->AddNode("Far Away", "away", 200, 200, "", 0, 0, 0);
    World->CurrentNode = 0;
  }
  std::vector<std::string> offeredFiles() {
    std::vector<std::string> files;
    for (Integer k = 0; MissionControl->IsNodeMission(k); ++k) files.push_back(MissionControl->getMissionPath(k));
    std::sort(files.begin(), files.end());
    return files;
  }
};

}  // namespace

TEST_F(MissionControlTest, HeadersOfTheVisibleMissionFilesInNameOrder) {
  dir->write("\\data\\unlocks.pnd", "1,\"first\"\r\n2,second\r\n");
  writeMission("\\missions\\era0\\b.pnd",
               "#def name Beta %dt\n#def align any\n#def level 2\n#def recyclable 1\n#def nolevup\n"
               "#def owner ned the elder\n#def desc Go to %dt now\n#def prohibit home town\n#def colour red\n"
               "#phase 0\n#def name ignored\n");
  writeMission("\\missions\\era0\\A.pnd", "#def align wizard\n#def name Alpha\n#def recyclable yes\n");
  writeMission("\\missions\\era0\\.hidden.pnd", "#def name Hidden\n");
  writeMission("\\missions\\era0\\.keep", "");
  writeMission("\\missions\\era0\\notes.txt", "#def name Notes\n");
  MissionControl->GetMissionDefs();

  const auto& u = MissionControl->getEraUnlocks();
  ASSERT_EQ(u.size(), 2u);
  EXPECT_EQ(u[0].era, 1);
  EXPECT_EQ(u[0].mission, "first");
  EXPECT_EQ(u[1].mission, "second");

  const auto& d = MissionControl->getMissionDefs();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].file, "A.pnd");
  EXPECT_EQ(d[0].align, 0);
  EXPECT_FALSE(d[0].recyclable);
  EXPECT_TRUE(logged("Unidentified alignment: wizard in mission A.pnd."));
  EXPECT_EQ(d[1].file, "b.pnd");
  EXPECT_EQ(d[1].name, "Beta %dt");  // no "israndom" before it
  EXPECT_EQ(d[1].desc, "Go to %dt now");
  EXPECT_EQ(d[1].align, CMissionControl::AnyAlign);
  EXPECT_EQ(d[1].level, 2);
  EXPECT_TRUE(d[1].recyclable);
  EXPECT_TRUE(d[1].nolevup);
  EXPECT_EQ(d[1].owner, "ned the elder");
  EXPECT_EQ(d[1].prohibit, "home town");
  EXPECT_EQ(d[1].random, -2);
  EXPECT_TRUE(logged("Unidentified #def: colour in mission b.pnd."));
}

TEST_F(MissionControlTest, ALevelRoundsHalfToEvenAndStaysInItsRange) {
  const struct {
    const char* text;
    Integer level;
  } cases[] = {{"2.5", 2},   {"3.5", 4}, {"1.6", 2},         {"-0.5", 0},
               {"-1.5", -2}, {"4", 4},   {"99999", 32767}, {"x", 0}};
  for (size_t i = 0; i < std::size(cases); ++i)
    writeMission("\\missions\\era0\\m" + std::to_string(i) + ".pnd",
                 std::string("#def level ") + cases[i].text + "\n");
  MissionControl->GetMissionDefs();
  const auto& d = MissionControl->getMissionDefs();
  ASSERT_EQ(d.size(), std::size(cases));
  for (size_t i = 0; i < d.size(); ++i) EXPECT_EQ(d[i].level, cases[i].level) << cases[i].text;
}

TEST_F(MissionControlTest, MissingFilesAreReportedAndReadAsEmpty) {
  makeWorld();
  MissionControl->GetMissionDefs();  // no unlock list, no era folder
  EXPECT_TRUE(logged("\\data\\unlocks.pnd: File not found. Missions of the later eras may stay locked"));
  EXPECT_TRUE(logged("Missing mission folder"));
  EXPECT_TRUE(MissionControl->getEraUnlocks().empty());
  MissionControl->SetNodeMissions();
  EXPECT_FALSE(MissionControl->IsNodeMission(0));

  // An era folder holding no mission offers nothing either.
  writeMission("\\missions\\era0\\.keep", "");
  MissionControl->GetMissionDefs();
  EXPECT_TRUE(MissionControl->getMissionDefs().empty());
  MissionControl->SetNodeMissions();
  EXPECT_FALSE(MissionControl->IsNodeMission(0));

  // A mission file that cannot be read leaves a mission without lines: it ends without result.
  MissionControl->LoadMission("gone.pnd", 0, "");
  EXPECT_TRUE(logged("Error in mission gone.pnd"));
  MissionControl->StartMission();
  for (int i = 0; i < 5 && MissionControl->Reading; ++i) MissionControl->doRead();
  EXPECT_FALSE(MissionControl->Reading);
  EXPECT_EQ(MissionControl->MissionCompleteFrame, 0);
}

TEST_F(MissionControlTest, TheBoardOffersByAlignmentLevelRecordPlaceAndDestination) {
  makeWorld();  // one-way links: "home" reaches nothing, so "israndom" finds no destination
  const char* files[][2] = {
      {"neutral.pnd", "#def align neutral\n"},
      {"any.pnd", "#def align any\n"},
      {"zombie.pnd", "#def align zombie\n"},
      {"level1.pnd", "#def level 1\n"},
      {"done.pnd", "#def level 0\n"},
      {"donerecycle.pnd", "#def recyclable 1\n"},
      {"prohibited.pnd", "#def prohibit home\n"},
      {"prohibitaway.pnd", "#def prohibit away\n"},
      {"random.pnd", "#def israndom\n#def name To %dt\n"},
  };
  for (auto& f : files) writeMission(std::string("\\missions\\era0\\") + f[0], f[1]);
  Player->addMissionComplete("done.pnd");
  Player->addMissionComplete("donerecycle.pnd");
  MissionControl->GetMissionDefs();
  for (const MissionDef& d : MissionControl->getMissionDefs())
    if (d.file == "random.pnd") {
      EXPECT_EQ(d.random, -1);
      EXPECT_EQ(d.name, "To %dt");
    }
  MissionControl->SetNodeMissions();
  EXPECT_EQ(offeredFiles(),
            (std::vector<std::string>{"any.pnd", "donerecycle.pnd", "neutral.pnd", "prohibitaway.pnd"}));

  // A level above the player's is offered once the player reaches it, first on the board.
  Player->setAlignLevel(0, 1);
  MissionControl->SetNodeMissions();
  ASSERT_TRUE(MissionControl->IsNodeMission(0));
  EXPECT_EQ(MissionControl->getMissionPath(0), "level1.pnd");
  EXPECT_EQ(offeredFiles().size(), 5u);
  EXPECT_FALSE(MissionControl->IsNodeMission(5));

  // While a mission runs the board stays as it was.
  MissionControl->Reading = true;
  Player->setAlignLevel(0, 0);
  MissionControl->SetNodeMissions();
  EXPECT_EQ(offeredFiles().size(), 5u);
}

TEST_F(MissionControlTest, LevellingMissionsComeBeforeNolevupOnesAndHigherLevelsFirst) {
  makeWorld();
  writeMission("\\missions\\era0\\a.pnd", "#def nolevup\n");
  writeMission("\\missions\\era0\\b.pnd", "#def level 0\n");
  writeMission("\\missions\\era0\\c.pnd", "#def level 2\n");
  writeMission("\\missions\\era0\\d.pnd", "#def level 1\n#def owner hiro\n");
  Player->setAlignLevel(0, 3);
  MissionControl->GetMissionDefs();
  for (int round = 0; round < 5; ++round) {
    MissionControl->SetNodeMissions();
    const auto& board = MissionControl->getNodeMissions();
    ASSERT_EQ(board.size(), 4u);
    EXPECT_EQ(MissionControl->getMissionPath(0), "c.pnd");
    EXPECT_EQ(MissionControl->getMissionPath(1), "d.pnd");
    EXPECT_EQ(board[1].portrait, "hiro");
    EXPECT_EQ(MissionControl->getMissionPath(2), "b.pnd");
    EXPECT_EQ(MissionControl->getMissionPath(3), "a.pnd");
  }
}

TEST_F(MissionControlTest, LoadingFillsPlaceholdersAndSortsLinesIntoPhases) {
  makeWorld();
  writeMission("\\missions\\era0\\m.pnd",
               "#def name M\n"
               "print outside\n"
               "#phase 0\n"
               "print %dt/%dp/%ln/%ld/%pn %dt\n"
               "// a comment\n"
               "\n"
               "#phase 1\n"
               "print one\n"
               "#endphase\n"
               "print between\n"
               "#phase 9\n"
               "print nine\n"
               "#endphase\n");
  writeMission("\\missions\\map\\map-home.pnd", "#phase 0\nprint %pn %dt\n#endphase\n");
  auto firstArg = [](Integer phase) { return MissionControl->getPhase(phase).getLines().at(0).args[0]; };

  MissionControl->LoadMission("m.pnd", 1, "bank");
  EXPECT_EQ(firstArg(0), "Far Away/away/bank/First Bank/%pn Far Away");
  EXPECT_EQ(MissionControl->getPhase(0).getLines().size(), 1u);
  EXPECT_EQ(firstArg(1), "one");
  EXPECT_EQ(MissionControl->getPhase(1).getLines().size(), 1u);
  for (Integer k = 2; k < CMissionControl::PhaseCount; ++k)
    EXPECT_EQ(MissionControl->getPhase(k).getLines().at(0).code, -1) << k;

  MissionControl->LoadMission("m.pnd", 0, "teleporter");
  EXPECT_EQ(firstArg(0), "Home Town/home/teleporter/Unknown/%pn Home Town");
  MissionControl->LoadMission("..\\map\\map-home.pnd", -3, "zom2");
  EXPECT_EQ(firstArg(0), "zom2 %dt");
  EXPECT_EQ(MissionControl->getLoadedName(), "map-home.pnd");
  MissionControl->LoadMission("m.pnd", -1, "bank");
  EXPECT_EQ(firstArg(0), "%dt/%dp/%ln/%ld/%pn %dt");
}

TEST_F(MissionControlTest, PhaseSwitchesCarryTheTimeLimitAndABadPhaseFailsTheMission) {
  makeWorld();
  writeMission("\\missions\\era0\\m.pnd",
               "#phase 0\ndir Go\ntimelim 30\nlock\ngotophase 2\n#phase 2\nwait 100\n#phase 3\ngotophase 8\n");
  MissionControl->LoadMission("m.pnd", 0, "");
  MissionControl->StartMission();
  EXPECT_FALSE(MissionControl->LockedArea);
  EXPECT_EQ(MissionControl->getDirectiveFrame(), 0);
  MissionControl->doRead();  // the first second
  MissionControl->doRead();
  MissionControl->doRead();  // runs phase 0 and switches
  EXPECT_EQ(MissionControl->getCurPhase(), 2);
  EXPECT_TRUE(MissionControl->LockedArea);
  EXPECT_NEAR(MissionControl->getRunningPhase()->getTimeT(), 30.0f, 1e-4);
  EXPECT_EQ(MissionControl->getTimeLimit(), "0:30.00");
  MissionControl->doRead();
  EXPECT_EQ(MissionControl->getTimeLimit(), "0:29.50");
  EXPECT_TRUE(MissionControl->Reading);

  // gotophase names phases 0..7 only.
  MissionControl->getPhase(2).GoalPhase = 3;
  MissionControl->doRead();
  EXPECT_EQ(MissionControl->getCurPhase(), 3);
  for (int i = 0; i < 4; ++i) MissionControl->doRead();
  EXPECT_TRUE(logged("No such mission phase: 8"));
  EXPECT_FALSE(MissionControl->Reading);
  EXPECT_EQ(MissionControl->MissionCompleteFrame, 14.0f);
}

TEST_F(MissionControlTest, CompletionRaisesTheLevelUnlessNolevupAndRecordsTheLoadedFile) {
  makeWorld();
  dir->write("\\data\\unlocks.pnd", "1,\"up\"\n");
  writeMission("\\missions\\era0\\up.pnd", "#def align neutral\n#def level 2\n#phase 0\npass\n");
  writeMission("\\missions\\era0\\flat.pnd", "#def align neutral\n#def nolevup\n#phase 0\npass\n");
  writeMission("\\missions\\era0\\anyone.pnd", "#def align any\n#def level 1\n#phase 0\npass\n");
  writeMission("\\missions\\era0\\tut.pnd", "#def level 99\n#def nolevup\n#phase 0\npass\n");
  writeMission("\\missions\\era1\\next.pnd", "#def name Next\n");
  writeMission("\\missions\\map\\map-home.pnd", "#phase 0\npass\n");
  MissionControl->GetMissionDefs();
  auto run = [](const std::string& file, Integer node) {
    MissionControl->LoadMission(file, node, "");
    MissionControl->curMission = 0;  // the board entry is not what decides the record
    MissionControl->StartMission();
    for (int i = 0; i < 6 && MissionControl->Reading; ++i) MissionControl->doRead();
    return MissionControl->MissionCompleteFrame;
  };

  EXPECT_EQ(run("tut.pnd", 0), 4.0f);
  EXPECT_TRUE(Player->checkMissionComplete("tut.pnd"));
  EXPECT_EQ(Player->getAlignLevel(0), 0);
  EXPECT_TRUE(GameInterface->NeedMissionReinit);

  run("flat.pnd", 0);
  EXPECT_TRUE(Player->checkMissionComplete("flat.pnd"));
  EXPECT_EQ(Player->getAlignLevel(0), 0);

  run("anyone.pnd", 0);  // "any" raises the level of the node's faction
  EXPECT_EQ(Player->getAlignLevel(0), 2);

  run("..\\map\\map-home.pnd", -3);
  EXPECT_TRUE(Player->checkMissionComplete("map-home.pnd"));

  // Completing the unlock mission raises the era; the next era's missions are read.
  EXPECT_EQ(World->CurrentEra, 0);
  run("up.pnd", 0);
  EXPECT_TRUE(Player->checkMissionComplete("up.pnd"));
  EXPECT_EQ(World->CurrentEra, 1);
  ASSERT_EQ(MissionControl->getMissionDefs().size(), 1u);
  EXPECT_EQ(MissionControl->getMissionDefs()[0].name, "Next");
  // A new era starts every faction at level 0 again.
  EXPECT_EQ(Player->getAlignLevel(0), 0);
}

TEST_F(MissionControlTest, RunningPhaseAccessorsAndTags) {
  EXPECT_EQ(MissionControl->getLinkedLanding(), -1);
  EXPECT_EQ(MissionControl->getTimeLimit(), "");
  MissionControl->setTag("nobody");  // no phase runs: nothing happens
  MissionControl->forceGotoGoal();
  MissionControl->StartMission();
  CMissionPhase& p = *MissionControl->getRunningPhase();
  MissionControl->setCurrentWait(3);
  MissionControl->zeroWaiting();
  EXPECT_FLOAT_EQ(MissionControl->getCurrentWait(), 0.1f);
  MissionControl->setTag("boss");
  EXPECT_TRUE(p.hasFlag("boss"));
  p.GoalLand = 9;
  EXPECT_EQ(MissionControl->getLinkedLanding(), 9);
  MissionControl->forceGotoGoal();
  EXPECT_EQ(MissionControl->getLinkedLanding(), -1);
  MissionControl->AbortMission();
  EXPECT_FALSE(MissionControl->Reading);
  EXPECT_EQ(MissionControl->getDirectiveFrame(), 0);
}

TEST_F(MissionControlTest, TheGamesEndLeavesNothingOfItsMission) {
  makeWorld();
  writeMission("\\missions\\era0\\stand.pnd",
               "#phase 0\ndir Hold\nifpathgoto away, gone\ntimerlink 30, out\nlock\nwait 100\n* out\n* gone\npass\n");
  MissionControl->LoadMission("stand.pnd", 0, "");
  MissionControl->StartMission();
  for (int i = 0; i < 3; ++i) MissionControl->doRead();
  ASSERT_TRUE(MissionControl->Reading);
  ASSERT_TRUE(MissionControl->LockedArea);
  ASSERT_EQ(World->getGoalPath(), "away");

  // The game ends in the middle of the stand: nothing of it runs or shows afterwards.
  MissionControl->MissionCompleteFrame = 3.0f;  // an earlier result still on screen
  MissionControl->EndWithGame();
  EXPECT_FALSE(MissionControl->Reading);
  EXPECT_EQ(MissionControl->MissionCompleteFrame, 0.0f);
  EXPECT_FALSE(MissionControl->LockedArea);
  EXPECT_EQ(MissionControl->getCurPhase(), -1);
  EXPECT_EQ(MissionControl->getTimeLimit(), "");
  EXPECT_EQ(MissionControl->getDirective(), "");
  EXPECT_EQ(MissionControl->getCurrentWait(), 0.0f);
  EXPECT_EQ(World->getGoalPath(), "");
  EXPECT_EQ(World->GoalPathFrame, 0.0f);
  for (Integer k = 0; k < CMissionControl::PhaseCount; ++k) {
    EXPECT_FALSE(MissionControl->getPhase(k).Reading);
    EXPECT_EQ(MissionControl->getPhase(k).getTimeT(), -1.0f);
  }
  EXPECT_FALSE(Player->checkMissionComplete("stand.pnd"));
}

// A broken script of a loaded mission is told to the player once, on screen and in the log, by
// the script's game path and the line at fault; the script then does what it does without the
// notice (a loop is cut each frame, a missing tag is not jumped to, an unknown unit or landing is
// left out). Each script repeats its fault every frame.
TEST_F(MissionControlTest, ABrokenScriptIsToldOnceByItsPathAndLine) {
  const struct {
    const char* name;
    const char* file;      // as LoadMission takes it
    Integer node;
    const char* written;   // game path the script is written to
    const char* script;
    const char* notice;    // the notice's text begins with it
    const char* logged;    // the message of the script language, logged as before
  } cases[] = {
      {"goto loop", "loop.pnd", -1, "\\missions\\era0\\loop.pnd",
       "#def name Loop\n#phase 0\nprint start\n* top\ngoto top\n#endphase\n",
       "line 5: infinite loop script danger! (1000 lines in one frame without a wait). ", "infinite loop script danger!"},
      {"missing tag", "tag.pnd", -1, "\\missions\\era0\\tag.pnd",
       "#phase 0\n* again\n\n// no such tag\ngoto nowhere\nwait 0\ngoto again\n",
       "line 5: can't find tag: nowhere. The script goes on without the jump", "can't find tag: nowhere"},
      {"unknown unit", "..\\map\\map-home.pnd", -3, "\\missions\\map\\map-home.pnd",
       "#phase 0\n* again\nspawn boss, nosuchunit, 2\nwait 0\ngoto again\n",
       "line 3: Unexpected unit type: nosuchunit. ", nullptr},
      {"unknown struct", "land.pnd", -1, "\\missions\\era0\\land.pnd",
       "#phase 0\n* again\nlinklanding Nowhere, goal\nwait 0\ngoto again\n* goal\n",
       "line 3: Unrecognized struct: nowhere. No landing is linked", "Unrecognized struct: nowhere"},
      {"missing timer tag", "timer.pnd", -1, "\\missions\\era0\\timer.pnd",
       "#phase 0\ntimerlink 0.5, gone\nwait 100\n",
       "line 2: can't find tag: gone. ", "can't find tag: gone"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    resetPlayerNotices();
    MsgLog.fill("");
    writeMission(c.written, c.script);
    MissionControl->LoadMission(c.file, c.node, "");
    MissionControl->StartMission();
    for (int frame = 0; frame < 8; ++frame) MissionControl->doRead();  // the first second waits

    const std::vector<std::string> notices = playerNoticeTexts();
    ASSERT_EQ(notices.size(), 1u) << (notices.empty() ? "" : notices[0]);
    const std::string head = std::string("[Y]") + c.written + ":[y] ";
    EXPECT_EQ(notices[0].rfind(head + c.notice, 0), 0u) << notices[0];
    EXPECT_EQ(loggedCount(c.written), 1);
    if (c.logged) {
      EXPECT_TRUE(logged(c.logged));
    }
    EXPECT_TRUE(MissionControl->Reading);  // the mission runs on
    MissionControl->AbortMission();
  }
}

// Names a script takes from its file reach the log as printable text, and faults that come back
// every frame are logged once each: every distinct fault (its line and text) is logged once for
// the mission, led by the script's path and line. The player is told of the first one that breaks
// the script, with how many more of those the log holds. The script goes on as before. Each
// script runs into two faults, in turn, every frame of 20 s.
TEST_F(MissionControlTest, EachDistinctFaultOfAScriptIsLoggedAsTextOnceAndTold) {
  const struct {
    const char* name;
    std::string script;
    std::vector<std::string> logged;  // after "\missions\era0\faults.pnd: "
    std::string told;                 // the notice's text after the first fault
  } cases[] = {
      {"a tag with an escape and a bell, in turn with an unknown landing word",
       "#phase 0\n* again\ngoto \x1b[31m\a\nwait 0\nlinklanding \x1b]0;owned\a, goal\nwait 0\ngoto again\n",
       {"line 3: can't find tag: ?[31m?", "line 5: Unrecognized struct: ?]0;owned?"},
       ". The script goes on without the jump (and 1 more fault of this file in the log)"},
      {"a unit word with bytes past ASCII, and a ship to evacuate that is not there",
       "#phase 0\n* again\nspawn boss, caf\xc3\xa9, 2\nforceevac \x9b"
       "2Jnobody\nwait 0\ngoto again\n",
       {"line 3: Unexpected unit type: caf??", "line 4: can't force evac!"},
       ". No ship of that unit appears; the script goes on"},
      {"two missing tags in turn",
       "#phase 0\n* again\ngoto first\nwait 0\ngoto second\nwait 0\ngoto again\n",
       {"line 3: can't find tag: first", "line 5: can't find tag: second"},
       ". The script goes on without the jump (and 1 more fault of this file in the log)"},
  };
  const std::string path = "\\missions\\era0\\faults.pnd";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    resetPlayerNotices();
    MsgLog.fill("");
    writeMission(path, c.script);
    EchoedLines echo;
    MissionControl->LoadMission("faults.pnd", -1, "");
    MissionControl->StartMission();
    for (int frame = 0; frame < 40; ++frame) MissionControl->doRead();
    ASSERT_TRUE(MissionControl->Reading);  // the mission runs on

    const std::vector<std::string> lines = echo.lines();
    std::vector<std::string> expected;
    for (const std::string& l : c.logged) expected.push_back(path + ": " + l);
    EXPECT_EQ(lines, expected);
    for (const std::string& l : expected) EXPECT_EQ(loggedCount(l), 1) << l;

    const std::vector<std::string> notices = playerNoticeTexts();
    const std::string told = "[Y]" + path + ":[y] " + c.logged[0] + c.told;
    EXPECT_EQ(notices, std::vector<std::string>{told});
    for (const std::string& text : notices)
      for (char b : text) EXPECT_TRUE(static_cast<unsigned char>(b) >= 32 && static_cast<unsigned char>(b) < 127) << text;

    // The same mission loaded again, once the player has read the box, logs its faults again and
    // tells them again in a box of its own.
    dismissPlayerNotice();
    MissionControl->LoadMission("faults.pnd", -1, "");
    MissionControl->StartMission();
    for (int frame = 0; frame < 6; ++frame) MissionControl->doRead();
    for (const std::string& l : expected) EXPECT_EQ(loggedCount(l), 2) << l;
    EXPECT_EQ(playerNoticeTexts(), std::vector<std::string>{told});
    MissionControl->AbortMission();
  }
}

namespace {
// "goto gone<from>" to "goto gone<to>", a line each: jumps to tags the script lacks.
std::string jumpsToMissingTags(int from, int to) {
  std::string s;
  for (int k = from; k <= to; ++k) s += "goto gone" + std::to_string(k) + "\n";
  return s;
}

// What a script's notice adds to its first fault for more more faults ("" for none).
std::string moreFaults(long more) {
  if (more == 0) return "";
  return " (and " + std::to_string(more) + (more == 1 ? " more fault" : " more faults") +
         " of this file in the log)";
}
}  // namespace

// A script with many faults is told in one box for its load, whatever the frame or the phase its
// faults come in: its first fault in full, then how many more that break the script the log holds,
// counted on while the box waits to be read. Each distinct fault is logged once (a ship that is not
// there too: logged, not counted). Each script runs into its faults again every frame.
TEST_F(MissionControlTest, ABrokenScriptIsToldInOneBoxPerLoadThatCountsItsOtherFaults) {
  const std::string noJump = ". The script goes on without the jump";
  const struct {
    const char* name;
    std::string script;
    std::string first;         // the notice's text before its count
    std::vector<long> counts;  // the counts of more faults the box shows in turn, frame by frame
    size_t logged;             // distinct faults logged
  } cases[] = {
      {"fifty jumps to missing tags, an unknown unit and landing word and a ship not there, in one frame",
       "#def name Faults\n#phase 0\n* again\n" + jumpsToMissingTags(1, 50) +
           "spawn boss, nosuchunit, 2\nlinklanding Nowhere, goal\nforceevac nobody\nwait 0\ngoto again\n",
       "line 4: can't find tag: gone1" + noJump,
       {51},
       53},
      {"a fault a frame, counted while the box waits",
       "#phase 0\ngoto gone1\nwait 0\ngoto gone2\nwait 0\ngoto gone3\nwait 0\n* again\ngoto gone4\nwait "
       "0\ngoto again\n",
       "line 2: can't find tag: gone1" + noJump,
       {0, 1, 2, 3},
       4},
      {"twenty in phase 0, then a jump and a cut loop in phase 1",
       "#phase 0\n" + jumpsToMissingTags(1, 20) +
           "gotophase 1\n#endphase\n#phase 1\ngoto gone21\n* top\ngoto top\n",
       "line 2: can't find tag: gone1" + noJump,
       {19, 21},
       22},
  };
  const std::string path = "\\missions\\era0\\faults.pnd";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    resetPlayerNotices();
    writeMission(path, c.script);
    EchoedLines echo;
    MissionControl->LoadMission("faults.pnd", -1, "");
    MissionControl->StartMission();
    std::vector<long> counts;
    for (int frame = 0; frame < 16; ++frame) {
      MissionControl->doRead();
      const std::vector<std::string> notices = playerNoticeTexts();
      if (notices.empty()) continue;
      ASSERT_EQ(notices.size(), 1u) << notices[1];
      const std::string told = "[Y]" + path + ":[y] " + c.first;
      ASSERT_EQ(notices[0].rfind(told, 0), 0u) << notices[0];
      long more = 0;
      for (; more < 100 && told + moreFaults(more) != notices[0]; ++more) {
      }
      ASSERT_LT(more, 100) << notices[0];
      if (counts.empty() || counts.back() != more) counts.push_back(more);
    }
    EXPECT_EQ(counts, c.counts);
    ASSERT_TRUE(MissionControl->Reading);  // the mission runs on

    const std::vector<std::string> lines = echo.lines();
    EXPECT_EQ(lines.size(), c.logged);
    EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()).size(), lines.size());
    for (const std::string& l : lines) EXPECT_EQ(l.rfind(path + ": line ", 0), 0u) << l;
    MissionControl->AbortMission();
  }
}

// Once the player has read the box, the faults its load runs into later are logged only. Another
// script, and the next load of the same one, have a box of their own.
TEST_F(MissionControlTest, AReadBoxTakesNoMoreFaultsAndTheNextLoadHasItsOwn) {
  const std::string a = "\\missions\\era0\\a.pnd", b = "\\missions\\era0\\b.pnd";
  writeMission(
      a,
      "#phase 0\ngoto gone1\ngoto gone2\nwait 5\n* again\ngoto gone3\nlinklanding nowhere, goal\nwait 0\n"
      "goto again\n");
  writeMission(b, "#phase 0\n* again\ngoto elsewhere\nwait 0\ngoto again\n");
  const std::string toldA =
      "[Y]" + a + ":[y] line 2: can't find tag: gone1. The script goes on without the jump" + moreFaults(1);
  const std::string toldB =
      "[Y]" + b + ":[y] line 3: can't find tag: elsewhere. The script goes on without the jump";
  const auto run = [](const char* file, int frames) {
    MissionControl->LoadMission(file, -1, "");
    MissionControl->StartMission();
    for (int frame = 0; frame < frames; ++frame) MissionControl->doRead();
  };
  resetPlayerNotices();  // the options files this folder lacks
  EchoedLines echo;
  run("a.pnd", 4);  // after the first second: gone1 and gone2, then a wait of 5 s
  EXPECT_EQ(playerNoticeTexts(), std::vector<std::string>{toldA});
  dismissPlayerNotice();
  for (int frame = 0; frame < 20; ++frame)
    MissionControl->doRead();  // gone3 and the landing word, every frame
  EXPECT_EQ(playerNoticeTexts(), std::vector<std::string>{});
  const std::vector<std::string> lines = echo.lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), a + ": line 6: can't find tag: gone3"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), a + ": line 7: Unrecognized struct: nowhere"), 1);

  run("b.pnd", 4);
  run("a.pnd", 4);
  EXPECT_EQ(playerNoticeTexts(), (std::vector<std::string>{toldB, toldA}));
  MissionControl->AbortMission();
}
