// The player's notices: told in order and acknowledged one at a time, each logged once; a damaged
// file told once per path for a run (a path only logged earlier is still shown, not logged again);
// the faults of one reading of a file in one notice that counts them; the reason taken from a
// reader's error without its path; text from a file quoted as text.
#include "engine/PlayerNotices.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "runtime/VbError.h"
#include "tests/support/EchoedLines.h"

namespace {
class PlayerNoticesTest : public ::testing::Test {
 protected:
  void SetUp() override { resetPlayerNotices(); }
  void TearDown() override { resetPlayerNotices(); }
};
}  // namespace

TEST_F(PlayerNoticesTest, NoticesComeInOrderAndDamagedFilesOncePerRun) {
  EchoedLines echo;
  const FileProblem bank{"\\structures\\bank.pnd", "Type mismatch"};
  const FileProblem map{"\\maps\\zomflats.pnd", "Input past end of file"};
  EXPECT_TRUE(tellDamagedFile(bank, "This structure is not placed on the maps"));
  EXPECT_FALSE(tellDamagedFile(bank, "again"));  // read again by a second map: nothing more
  logDamagedFile(map, "Zombie Flats cannot be entered");  // checked at start-up: the log only
  tellPlayer("new game not started", map.text());
  EXPECT_TRUE(tellDamagedFile(map, "Zombie Flats cannot be entered"));  // entered: now on screen

  const char* const shown[][2] = {
      {"\\structures\\bank.pnd", "Type mismatch. This structure is not placed on the maps"},
      {"new game not started", "\\maps\\zomflats.pnd: Input past end of file"},
      {"\\maps\\zomflats.pnd", "Input past end of file. Zombie Flats cannot be entered"},
  };
  for (const auto& n : shown) {
    ASSERT_TRUE(firstPlayerNotice());
    EXPECT_EQ(firstPlayerNotice()->title, n[0]);
    EXPECT_EQ(firstPlayerNotice()->text, n[1]);
    dismissPlayerNotice();
  }
  EXPECT_FALSE(firstPlayerNotice());
  dismissPlayerNotice();  // nothing to drop
  EXPECT_EQ(echo.count("bank.pnd"), 1);
  EXPECT_EQ(echo.count("\\maps\\zomflats.pnd: Input past end of file. Zombie Flats"), 1);
  EXPECT_EQ(echo.count("new game not started: \\maps\\zomflats.pnd"), 1);

  resetPlayerNotices();  // a new run tells the file again
  EXPECT_TRUE(tellDamagedFile(bank, ""));
  EXPECT_EQ(firstPlayerNotice()->text, "Type mismatch");
}

// The faults of one reading of a file share the notice of its first one, which counts the others
// in its place in the queue while it waits; once it is dismissed they are told no more, until the
// file is read anew. Another file's faults have a notice of their own. The caller logs the faults.
TEST_F(PlayerNoticesTest, TheFaultsOfOneReadingOfAFileShareOneNoticeThatCountsThem) {
  EchoedLines echo;
  const std::string tut = "\\missions\\era0\\tut.pnd", other = "\\missions\\map\\map-home.pnd";
  const std::string noJump = "The script goes on without the jump";
  const auto fault = [&](const std::string& path, int line) {
    tellFileFault(
        FileProblem{path, "line " + std::to_string(line) + ": can't find tag: t" + std::to_string(line)},
        noJump);
  };
  tellPlayer("options not saved", "Disk full");  // waiting before the faults
  fault(tut, 3);
  tellDamagedFile(FileProblem{"\\data\\news.pnd", "Type mismatch"}, "");  // queued after the first fault
  fault(other, 9);
  fault(tut, 4);
  const std::string first = "[Y]" + tut + ":[y] line 3: can't find tag: t3. " + noJump;
  const std::string otherTold = "[Y]" + other + ":[y] line 9: can't find tag: t9. " + noJump;
  EXPECT_EQ(playerNoticeTexts(),
            (std::vector<std::string>{"[Y]options not saved:[y] Disk full",
                                      first + " (and 1 more fault of this file in the log)",
                                      "[Y]\\data\\news.pnd:[y] Type mismatch", otherTold}));
  for (int line = 5; line < 16; ++line) fault(tut, line);
  EXPECT_EQ(playerNoticeTexts()[1], first + " (and 12 more faults of this file in the log)");
  EXPECT_EQ(echo.count("can't find tag"), 0);

  dismissPlayerNotice();
  dismissPlayerNotice();  // the fault's notice is read
  fault(tut, 16);
  EXPECT_EQ(playerNoticeTexts(),
            (std::vector<std::string>{"[Y]\\data\\news.pnd:[y] Type mismatch", otherTold}));
  forgetFileFaults(tut);  // the script is loaded again
  fault(tut, 3);
  fault(other, 10);  // the other file's reading goes on
  EXPECT_EQ(playerNoticeTexts(),
            (std::vector<std::string>{"[Y]\\data\\news.pnd:[y] Type mismatch",
                                      otherTold + " (and 1 more fault of this file in the log)", first}));
}

TEST_F(PlayerNoticesTest, TheReasonLeavesOutThePathAndFileTextIsQuotedAsText) {
  const VbError withPath(62, "Input past end of file (\\maps\\losgatos.pnd)");
  EXPECT_EQ(FileProblem::of(withPath, "\\maps\\losgatos.pnd").text(), "\\maps\\losgatos.pnd: Input past end of file");
  const VbError other(53, "File not found");
  EXPECT_EQ(FileProblem::of(other, "\\ships\\bus.pnd").reason, "File not found");
  EXPECT_EQ(FileProblem::of(VbError(13, "Type mismatch (\\x.pnd)"), "\\y.pnd").reason, "Type mismatch (\\x.pnd)");
  // A reader that ran out of memory: the damaged-file box says so in words, not "std::bad_alloc".
  EXPECT_EQ(FileProblem::of(std::bad_alloc(), "\\maps\\losgatos.pnd").text(), "\\maps\\losgatos.pnd: Out of memory");
  EXPECT_EQ(printableExcerpt(std::string("a\x01\xff\tb\0c", 7)), "a???b?c");
  EXPECT_EQ(printableExcerpt(std::string(30, 'x'), 24), std::string(24, 'x') + "...");
  EXPECT_EQ(printableExcerpt(""), "");
}
