// The program loads the math library from its own folder only: a game folder without
// libTrivec.so stops at start-up with the run-time error naming the library in that folder,
// however many copies lie elsewhere on the disk (the build's own included). The program runs as a
// separate process in a copy of the shipped game folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "tests/support/GameProcess.h"
#include "tests/support/ShippedGame.h"

namespace fs = std::filesystem;

TEST(GameFolderLibraryTest, WithoutItsLibraryTheProgramStopsAtStartUpNamingIt) {
  constexpr double Bound = 60;  // seconds: a start-up that goes on into the game exceeds it
  std::unique_ptr<TempGameDir> game = shippedGameDir();
  ASSERT_TRUE(fs::remove(game->path() + "/libTrivec.so"));
  ASSERT_TRUE(fs::exists(QV_TEST_LIB_DIR "/libTrivec.so"));  // another copy the program must not use
  GameProcess program(game->path() + "/Quorvex", {}, {"SDL_VIDEODRIVER"}, {"SDL_VIDEODRIVER=offscreen"},
                      game->path() + "/output.txt");
  ASSERT_TRUE(program.started()) << program.output();
  ASSERT_TRUE(program.waitExit(Bound)) << "the game started without its library:\n" << program.output();
  EXPECT_EQ(program.exitCode(), 1) << program.output();
  const std::string out = program.output();
  EXPECT_NE(out.find("Run-time error '53':\n\nTrivec library not found: \\libTrivec.so. The models cannot be "
                     "animated without it, so the game cannot start"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find(QV_TEST_LIB_DIR), std::string::npos) << out;
}
