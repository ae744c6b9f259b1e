// A termination signal (SIGTERM; SIGHUP, a closed terminal, as SIGTERM) ends the game through its
// own end sequence in every scene: the game runs in a child process of this test program (the
// test below, chosen by QV_END_SCENE), which plays to the scene, tells the parent so through a
// mark file and goes on playing; the
// parent sends the signal, and the child must end within a bound with status 0 and with the files
// of data/ (options, save slots, cheats) byte for byte as they were and no write's leftover in the
// game folder. In the start-up the child signals itself, after the window system's connection
// and before the game's first frame: the game must end without playing. Flight and the store are
// reached as the other game tests reach them (the ship made and placed by the test, over the gas
// station's pad with the action key held for the store).
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "campaign/CPlayer.h"
#include "engine/GameGlobals.h"
#include "game/GameMod.h"
#include "game/frmMain.h"
#include "interface/CInterface.h"
#include "levels/CStructDef.h"
#include "platform/Window.h"
#include "ships/CShip.h"
#include "tests/support/FrameScenes.h"
#include "tests/support/GameProcess.h"
#include "tests/support/GameRunFixture.h"
#include "tests/support/ShippedGame.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* SceneVariable = "QV_END_SCENE";  // set in the child: the scene to end in
constexpr const char* MarkVariable = "QV_END_MARK";    // set in the child: the file it writes there
constexpr const char* SignalVariable = "QV_END_SIGNAL";  // set in the child: the signal's number
constexpr Long PassesAfterMark = 500;  // a child still playing this long after its mark failed
constexpr double Bound = 120;          // seconds for each of the child's steps: only a hang exceeds it

class ProgramEndGameTest : public GameRunTest {};

// Every file below `root` by its path from there, with its bytes.
std::map<std::string, std::string> filesBelow(const fs::path& root) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    std::ifstream in(it->path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    files[fs::relative(it->path(), root).string()] = bytes.str();
  }
  return files;
}

// The names below `root` that a cut-off write leaves: a file's temporary or a slot's staging or
// retired folder (".quorvex-" in them).
std::string writeLeftovers(const fs::path& root) {
  std::string found;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->path().filename().string().find(".quorvex-") != std::string::npos) found += it->path().string() + "\n";
  return found;
}

struct Scene {
  const char* name;
  bool signalledByParent;  // else the child signals itself, inside the start-up
  int signal = SIGTERM;
};
std::string sceneTestName(const Scene& s) {
  return std::string(s.name) + (s.signal == SIGTERM ? "" : s.signal == SIGHUP ? "_SIGHUP" : "_other");
}
void PrintTo(const Scene& s, std::ostream* os) { *os << sceneTestName(s); }
class SignalledSceneTest : public ::testing::TestWithParam<Scene> {};
}  // namespace

// Only in the child of the test below: plays to the scene QV_END_SCENE names, writes the mark
// file and plays on until the main loop ends.
TEST_F(ProgramEndGameTest, PlaysToTheSceneUntilTheSignal) {
  const char* scene = std::getenv(SceneVariable);
  const char* mark = std::getenv(MarkVariable);
  if (!scene || !mark) GTEST_SKIP() << "run by SignalledSceneTest";
  const std::string wanted = scene;
  FakeGameClock clock;
  const fs::path data = fs::path(dir->path()) / "data";
  std::map<std::string, std::string> before;
  bool marked = false, flying = false, signalled = false;
  Long passesAfterMark = 0;
  auto markScene = [&] {
    before = filesBelow(data);
    std::ofstream(mark) << "in the scene\n";
    marked = true;
  };
  if (wanted == "startup") {
    // The signal arrives in the start-up, after the window system's connection is made (here by
    // a window of the test's own, before the start-up makes the game's).
    GameWindow early;
    if (!early.realize(64, 64, false)) GTEST_SKIP() << "no window system";
    installTerminationSignals();
    markScene();
    const char* signal = std::getenv(SignalVariable);
    signalled = ::raise(signal ? std::atoi(signal) : SIGTERM) == 0;
  }
  Long pressedAt = 0;
  Integer action = 0;
  frmMain.afterFrameForTests = [&](Long pass) {
    if (marked) {
      if (++passesAfterMark > PassesAfterMark) GameRunning = false;
      return;
    }
    bool reached = false;
    if (pass > 5000) GameRunning = false;  // the scene was never reached
    if (scriptInPlay(pass, 5000)) {
      CInterface& gi = *GameInterface;
      const Single cx = ScreenWidth / 2.0f, cy = ScreenHeight / 2.0f;
      if (wanted == "title") {
        reached = gi.Window == msDemo && pass >= 20;
      } else if (wanted == "menu") {
        if (gi.Window == msDemo && pass >= 20 && pressedAt == 0) {
          frmMain.window().postMouseDown(1, cx, cy);
          frmMain.window().postMouseUp(1, cx, cy);
          pressedAt = pass;
        }
        reached = gi.Window == msMainMenu && pass > pressedAt + 5;
      } else if (!flying) {
        flying = frame_scenes::startFlightScene();
        if (!flying) GameRunning = false;
        if (wanted == "store") action = holdActionOver(padServing(structGas));
        pressedAt = pass;
      } else if (wanted == "flight") {
        reached = pass > pressedAt + 60 && gi.Window == msNone && Ships[0]->Exists;
      } else if (wanted == "store" && gi.Window == msGasStation) {
        frmMain.window().postKeyUp(action);
        reached = true;
      }
    }
    if (reached) markScene();
  };
  frmMain.Form_Load();

  ASSERT_TRUE(marked) << "the scene \"" << wanted << "\" was never reached";
  if (wanted == "startup") {
    EXPECT_TRUE(signalled);
  }
  EXPECT_LE(passesAfterMark, PassesAfterMark) << "the signal did not end the main loop";
  EXPECT_TRUE(filesBelow(data) == before) << "data/ changed at the end";
  EXPECT_EQ(writeLeftovers(dir->path()), "");
}

TEST_P(SignalledSceneTest, SigtermEndsTheGameWithNothingLost) {
  const std::string scene = GetParam().name;
  TempGameDir work;
  const std::string mark = work.path() + "/mark", errors = work.path() + "/child.txt";
  GameProcess child("/proc/" + std::to_string(::getpid()) + "/exe",
                    {"--gtest_filter=ProgramEndGameTest.PlaysToTheSceneUntilTheSignal"}, {},
                    {std::string(SceneVariable) + "=" + scene, std::string(MarkVariable) + "=" + mark,
                     std::string(SignalVariable) + "=" + std::to_string(GetParam().signal)},
                    errors);
  ASSERT_TRUE(child.started()) << child.output();
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(Bound);
  while (!fs::exists(mark) && child.running() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(fs::exists(mark)) << "the child never reached the scene; its messages:\n" << child.output();
  if (GetParam().signalledByParent) child.signal(GetParam().signal);
  ASSERT_TRUE(child.waitExit(Bound)) << "the game did not end; its messages:\n" << child.output();
  EXPECT_EQ(child.exitCode(), 0) << child.output();
}

INSTANTIATE_TEST_SUITE_P(Scenes, SignalledSceneTest,
                         ::testing::Values(Scene{"startup", false}, Scene{"title", true}, Scene{"menu", true},
                                           Scene{"flight", true}, Scene{"store", true},
                                           Scene{"startup", false, SIGHUP}, Scene{"menu", true, SIGHUP}),
                         [](const ::testing::TestParamInfo<Scene>& i) { return sceneTestName(i.param); });

// The run-time error box that an error of the start-up shows (here an empty world file), on a
// display: SIGTERM, SIGINT or SIGHUP closes it and ends the program, with the status of the failed
// start (1), and the box's own process goes with it. The shipped program runs on an Xvfb display of its
// own, given the default content's font so that SDL can draw the box itself; where it cannot, SDL
// runs the window system's dialog program ("zenity"), here a stand-in on PATH that stays up, as a
// box does, until it is answered. Either way the box is a process the program forked. Skipped
// without Xvfb.
namespace {
class ErrorBoxTest : public ::testing::TestWithParam<int> {};

constexpr const char* XvfbProgram = "/usr/bin/Xvfb";
constexpr const char* BoxFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// An Xvfb display of its own for the life of the object, with the fonts of fontFolder.
class OwnDisplay {
 public:
  explicit OwnDisplay(const std::string& fontFolder) {
    for (int n = 300 + ::getpid() % 300, tries = 0; tries < 20 && !up_; ++n, ++tries) {
      const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
      if (fs::exists(socket) || fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
      name_ = ":" + std::to_string(n);
      server_ = std::make_unique<GameProcess>(
          XvfbProgram,
          std::vector<std::string>{name_, "-screen", "0", "640x480x24", "-nolisten", "tcp", "-fp", fontFolder + ",built-ins"},
          std::vector<std::string>{}, std::vector<std::string>{}, "/dev/null");
      for (int k = 0; k < 100 && server_->running() && !fs::exists(socket); ++k)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      up_ = server_->running() && fs::exists(socket);
    }
  }
  bool up() const { return up_; }
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  std::unique_ptr<GameProcess> server_;  // the server ends with the object
  bool up_ = false;
};

// The processes whose parent is pid.
std::vector<pid_t> childrenOf(pid_t pid) {
  std::vector<pid_t> found;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(entry.path() / "stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = stat.rfind(')');  // after the command's name, which may hold anything
    if (close == std::string::npos) continue;
    std::istringstream fields(stat.substr(close + 1));
    char state = 0;
    pid_t parent = 0;
    if (fields >> state >> parent && parent == pid) found.push_back(static_cast<pid_t>(std::stol(name)));
  }
  return found;
}
}  // namespace

TEST_P(ErrorBoxTest, TheSignalClosesTheRunTimeErrorBoxAndEndsTheProgram) {
  ASSERT_TRUE(fs::exists(XvfbProgram)) << "needs Xvfb: scripts/install-deps installs it";
  TempGameDir work;
  work.write("\\fonts\\fonts.dir", std::string("1\nbox.ttf -misc-dejavu sans-medium-r-normal--0-0-0-0-p-0-iso10646-1\n"));
  std::error_code ec;
  fs::create_symlink(BoxFont, work.path() + "/fonts/box.ttf", ec);
  work.write("\\bin\\zenity", "#!/bin/sh\nexec sleep 120\n");
  fs::permissions(work.path() + "/bin/zenity", fs::perms::owner_all);
  OwnDisplay display(work.path() + "/fonts");
  ASSERT_TRUE(display.up()) << "Xvfb did not start";
  std::unique_ptr<TempGameDir> game = shippedGameDir();
  game->write("\\maps\\world.pnd", "");
  const char* path = std::getenv("PATH");
  GameProcess program(game->path() + "/Quorvex", {}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "PATH"},
                      {"DISPLAY=" + display.name(), "PATH=" + work.path() + "/bin:" + (path ? path : "/usr/bin:/bin")},
                      work.path() + "/output.txt");
  ASSERT_TRUE(program.started()) << program.output();
  // The box is up: the report is written and the program has forked the box's process.
  const pid_t pid = program.pid();
  std::vector<pid_t> box;
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(Bound);
  while (program.running() && box.empty() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (program.output().find("Run-time error") != std::string::npos) box = childrenOf(pid);
  }
  ASSERT_NE(program.output().find("Run-time error '62':\n\nInput past end of file (\\maps\\world.pnd)"), std::string::npos)
      << program.output();
  ASSERT_FALSE(box.empty()) << "no box was shown; the program's messages:\n" << program.output();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the box on the display
  ASSERT_TRUE(program.running()) << "the box did not wait; the program's messages:\n" << program.output();

  program.signal(GetParam());
  const bool ended = program.waitExit(10);
  bool boxLeft = true;
  for (int k = 0; k < 100 && boxLeft; ++k) {
    boxLeft = false;
    for (pid_t p : box) boxLeft = boxLeft || ::kill(p, 0) == 0;
    if (boxLeft) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  for (pid_t p : box) ::kill(p, SIGKILL);
  ASSERT_TRUE(ended) << "the box stayed; the program's messages:\n" << program.output();
  EXPECT_EQ(program.exitCode(), 1) << program.output();
  EXPECT_FALSE(boxLeft) << "the box's process outlived the program";
}

INSTANTIATE_TEST_SUITE_P(Signals, ErrorBoxTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& i) {
                           return std::string(i.param == SIGTERM ? "SIGTERM" : i.param == SIGINT ? "SIGINT" : "SIGHUP");
                         });
