// Odd files a player's data/ may hold, met in the real start-up and main loop on a copy of the
// generated content, headless on Mesa, with every click posted as a player's mouse would
// (InputPilot): a save slot whose "save.pnd" cannot be read among good slots — "load game" opens
// the game manager, that slot shows as damaged with why, and a good slot loads — and new-game
// texts that cannot be read — "new game" is refused with a box that names the file, and the menu
// stays. The damaged files are made by the test once the main menu is up (the good games saved
// there by the test first, as the title's record).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "campaign/CPlayer.h"
#include "campaign/SaveSlots.h"
#include "engine/GameGlobals.h"
#include "engine/PlayerNotices.h"
#include "engine/modDirectX.h"
#include "game/frmMain.h"
#include "interface/CInterface.h"
#include "platform/Direct3D.h"
#include "tests/support/EchoedLines.h"
#include "tests/support/GameRunFixture.h"
#include "tests/support/InputPilot.h"
#include "tests/support/PixelDevice.h"
#include "tests/support/ReadAsNobody.h"

namespace fs = std::filesystem;

namespace {
class PlayerFilesGameTest : public GameRunTest {
 protected:
  // One step of the script: run each frame while the interface shows `window` (-1: any) until it
  // returns true.
  struct Step {
    Long window;
    std::function<bool()> act;
  };
  // Ends the title with a click where the pointer stands, then runs the steps in order; the run
  // ends after the last (or at `limit` passes). stepsDone tells how far it got.
  void play(std::vector<Step> steps, Long limit = 2500) {
    FakeGameClock clock;
    bool titleOver = false;
    Single titleX = -1, titleY = -1;
    size_t next = 0;
    frmMain.beforePresentForTests = [&](Long) {
      if (grab) D3DDevice->ReadBackBuffer(grab->argb, grab->width, grab->height);
      grab = nullptr;
    };
    frmMain.afterFrameForTests = [&](Long pass) {
      if (!scriptInPlay(pass, limit)) return;
      pilot.frame();
      CInterface& gi = *GameInterface;
      if (!titleOver) {
        if (titleX < 0) {
          if (gi.Window != msDemo || pass < 20) return;
          titleX = PointerX, titleY = PointerY;
        }
        titleOver = pilot.click(titleX, titleY);
        return;
      }
      if (next >= steps.size()) {
        GameRunning = false;
        return;
      }
      if (steps[next].window >= 0 && gi.Window != steps[next].window) return;
      if (steps[next].act()) ++next;
    };
    frmMain.Form_Load();
    frmMain.beforePresentForTests = nullptr;
    stepsDone = next;
  }
  // A step that waits `frames` frames, then reads the next frame back into `into`.
  Step waitAndGrab(int frames, PixelImage& into) {
    auto left = std::make_shared<int>(frames);
    return {-1, [this, left, &into] {
              if (--*left > 0) return false;
              grab = &into;
              return true;
            }};
  }
  static Single cx() { return static_cast<Single>(ScreenWidth) / 2; }
  static Single cy() { return static_cast<Single>(ScreenHeight) / 2; }
  InputPilot pilot;
  PixelImage* grab = nullptr;
  size_t stepsDone = 0;
};
}  // namespace

// data/save4/save.pnd unreadable in each way a player's folder may hold it, among good slots. The
// file of mode 000 is read with the file-system user id of nobody (ReadAsNobody) while the list
// and the preview are read, so that root is refused as the player is; the pipe and the link loop
// are refused to anyone, and must not hang the list.
struct UnreadableSlot {
  const char* what;
  void (*make)(const std::string& real);  // real: the slot's save.pnd
  bool asNobody;
  const char* why;
};
void PrintTo(const UnreadableSlot& c, std::ostream* os) { *os << c.what; }
class UnreadableSlotGameTest : public PlayerFilesGameTest, public ::testing::WithParamInterface<UnreadableSlot> {};

TEST_P(UnreadableSlotGameTest, ItsSlotShowsDamagedWithWhyAndTheOthersStillLoad) {
  const UnreadableSlot& c = GetParam();
  if (c.asNobody) fs::permissions(dir->path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                                     fs::perms::others_read | fs::perms::others_exec);
  EchoedLines echo;
  std::optional<ReadAsNobody> nobody;
  bool made = false;
  std::string refused;
  Long after = -1, cashAfter = -1;
  PixelImage preview;
  play({
      {msMainMenu,
       [&] {
         if (!made) {
           // Slot 3 holds the game to load; slot 5 a game whose save.pnd then becomes unreadable.
           Player->Cash = 4321;
           Player->Save(2, "good game", 0, -1);
           Player->Cash = 7;
           Player->Save(4, "damaged game", 0, -1);
           c.make(dir->real(SaveSlots::file(4, -1)));
           if (c.asNobody) refused = nobody.emplace().refused();
           made = true;
         }
         return pilot.click(cx() - 121, cy() + 120);  // "load game"
       }},
      {msGameManager, [&] { return pilot.click(cx() - 196 + 65 * 4, cy() - 118); }},  // slot 5
      waitAndGrab(4, preview),
      {msGameManager,
       [&] {
         nobody.reset();
         return pilot.click(cx() - 196 + 65 * 2, cy() - 118);  // slot 3
       }},
      {msGameManager, [&] { return pilot.click(cx(), cy() + 102); }},  // "load"
      {-1,
       [&] {
         if (GameInterface->Window == msGameManager) return false;
         after = GameInterface->Window;
         cashAfter = Player->Cash;
         return true;
       }},
  });
  nobody.reset();
  ASSERT_EQ(refused, "");
  EXPECT_EQ(stepsDone, 6u) << "the game manager did not open, or its slots could not be chosen";
  EXPECT_EQ(after, msNone);
  EXPECT_EQ(cashAfter, 4321);
  // The preview's red "damaged slot" over the panel's centre, and why in the log.
  EXPECT_GT(inkAroundCentre(preview, -120, -65, 120, -35, [](Rgba p) { return p.r > 200 && p.g < 130 && p.b < 130; }), 0);
  EXPECT_EQ(echo.count(std::string("save slot 5 (\\data\\save4\\save.pnd): ") + c.why), 1) << echo.find("save slot 5");
  EXPECT_EQ(echo.count("Error in"), 0) << echo.find("Error in");
}

INSTANTIATE_TEST_SUITE_P(
    SaveFile, UnreadableSlotGameTest,
    ::testing::Values(
        UnreadableSlot{"Mode000", [](const std::string& f) { fs::permissions(f, fs::perms::none); }, true,
                       "the file cannot be read (permission denied)"},
        UnreadableSlot{"NamedPipe", [](const std::string& f) { fs::remove(f), ::mkfifo(f.c_str(), 0644); }, false,
                       "a named pipe, not a file"},
        UnreadableSlot{"LinkLoop", [](const std::string& f) { fs::remove(f), fs::create_symlink("save.pnd", f); },
                       false, "a link that leads back to itself, not a file"},
        UnreadableSlot{"DeletedBesideTheOthers", [](const std::string& f) { fs::remove(f); }, false,
                       "the file is missing"}),
    [](const auto& info) { return std::string(info.param.what); });

// data/newgame.pnd empty, or a folder in its place: each click of "new game" is refused with the
// notice box, which names the file and why, over the main menu; the menu's record stays.
struct UnreadableTexts {
  const char* what;
  void (*make)(const std::string& real);
  const char* told;
};
void PrintTo(const UnreadableTexts& c, std::ostream* os) { *os << c.what; }
class UnreadableTextsGameTest : public PlayerFilesGameTest, public ::testing::WithParamInterface<UnreadableTexts> {};

TEST_P(UnreadableTextsGameTest, EachNewGameIsRefusedWithABoxNamingTheFile) {
  const UnreadableTexts& c = GetParam();
  EchoedLines echo;
  const CPlayer* menuRecord = nullptr;
  std::string told, toldAgain;
  Long windowAtNotice = -1, windowAfterOk = -1;
  bool noticeAfterOk = true;
  PixelImage shot;
  play({
      {msMainMenu,
       [&] {
         if (!menuRecord) {
           c.make(dir->real("\\data\\newgame.pnd"));
           menuRecord = Player.get();
         }
         return pilot.click(cx() - 241, cy() + 120);  // "new game"
       }},
      waitAndGrab(4, shot),
      {-1,
       [&] {
         const PlayerNotice* n = firstPlayerNotice();
         told = n ? n->title + ": " + n->text : "";
         windowAtNotice = GameInterface->Window;
         return true;
       }},
      {-1, [&] { return pilot.click(cx(), cy() + 45); }},  // the box's "ok"
      {-1,
       [&] {
         noticeAfterOk = firstPlayerNotice() != nullptr;
         windowAfterOk = GameInterface->Window;
         return true;
       }},
      {msMainMenu, [&] { return pilot.click(cx() - 241, cy() + 120); }},  // "new game" again
      {-1,
       [&] {
         const PlayerNotice* n = firstPlayerNotice();
         if (!n) return false;
         toldAgain = n->title + ": " + n->text;
         return true;
       }},
  });
  EXPECT_EQ(stepsDone, 7u);
  EXPECT_EQ(told, c.told);
  EXPECT_EQ(toldAgain, c.told);
  EXPECT_EQ(windowAtNotice, msMainMenu);
  EXPECT_FALSE(noticeAfterOk);
  EXPECT_EQ(windowAfterOk, msMainMenu);
  EXPECT_EQ(Player.get(), menuRecord) << "the menu's record was replaced";
  // The box's yellow title over the menu.
  EXPECT_GT(inkAroundCentre(shot, -190, -70, 190, -40, [](Rgba p) { return p.r > 200 && p.g > 200 && p.b < 80; }), 0);
  EXPECT_EQ(echo.count("new game not started"), 2);  // once per click
  EXPECT_EQ(echo.count("Error in"), 0) << echo.find("Error in");
}

INSTANTIATE_TEST_SUITE_P(
    NewGameTexts, UnreadableTextsGameTest,
    ::testing::Values(UnreadableTexts{"Empty", [](const std::string& f) { fs::resize_file(f, 0); },
                                      "new game not started: \\data\\newgame.pnd: the file holds 0 of its 7 lines"},
                      UnreadableTexts{"Folder", [](const std::string& f) { fs::remove(f), fs::create_directory(f); },
                                      "new game not started: \\data\\newgame.pnd: a folder, not a file"}),
    [](const auto& info) { return std::string(info.param.what); });
