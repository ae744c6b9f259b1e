// The start of the game removes what its own writes cut off by a kill left behind — a file's
// temporary ("<name>.quorvex-writing-" and 6 letters or digits) in data/, the save slots' folders
// and the editors' folders, a slot's staging or retired folder ("save<N>.quorvex-new",
// "save<N>.quorvex-old") — before anything reads them, and nothing else: the player's own
// backups and copies, however they are named ("save0.old", "Phantom.pnd.tmp-backup"), names that
// only look alike, folders and the save slots' own files stay as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/GameGlobals.h"
#include "game/frmMain.h"
#include "tests/support/GameRunFixture.h"

namespace {
class WriteLeftoversGameTest : public GameRunTest {};
}  // namespace

TEST_F(WriteLeftoversGameTest, TheStartRemovesExactlyWhatCutWritesLeft) {
  struct Entry {
    const char* gamePath;
    bool leftover;  // removed at the start
  } entries[] = {
      {"\\data\\options.pnd.quorvex-writing-Ab12Z9", true},
      {"\\data\\save2\\mother.pnd.quorvex-writing-x1y2z3", true},
      {"\\data\\save6\\save.pnd.quorvex-writing-000000", true},
      {"\\maps\\losgatos.pnd.quorvex-writing-QWERTY", true},
      {"\\ships\\Gremlin.pnd.quorvex-writing-abcdef", true},
      {"\\structures\\bank.pnd.quorvex-writing-9z9z9z", true},
      // A player's copies, named as a person names them.
      {"\\ships\\Phantom.pnd.tmp-backup", false},
      {"\\data\\options.pnd.tmp-2026v1", false},
      {"\\data\\options.pnd.bak", false},
      {"\\data\\save2\\save.pnd.old", false},
      // Names that only look like a temporary's.
      {"\\data\\a.quorvex-writing-12345", false},         // five characters
      {"\\data\\b.pnd.quorvex-writing-1234567", false},   // seven
      {"\\data\\x.quorvex-writing-ABCDEF.pnd", false},    // the mark inside a name
      {"\\data\\c.pnd.quorvex-writing-AB_DEF", false},    // not only letters and digits
      {"\\data\\.quorvex-writing-ABCDEF", false},         // no target's name before the mark
      {"\\data\\save2\\notes.txt", false},
      {"\\maps\\mine.pnd", false},
  };
  for (const Entry& e : entries) dir->write(e.gamePath, std::string("bytes of ") + e.gamePath);
  // A folder named like a temporary, with a file of its own: neither is a write's leftover.
  const std::string folderFile = "\\data\\save3\\held.pnd.quorvex-writing-ABCDEF\\keep.pnd";
  dir->write(folderFile, "kept");
  // A whole save slot, as a save writes it, and the player's copies of slots 1 and 2 beside theirs
  // (cp -a data/save0 data/save0.old): the natural names of a backup.
  const char* slotFiles[] = {"save.pnd", "mother.pnd", "sub1.pnd", "sub2.pnd", "sub3.pnd", "sub4.pnd"};
  for (const char* f : slotFiles) dir->write(std::string("\\data\\save2\\") + f, std::string("\"slot 3 ") + f + "\"\r\n");
  const char* copies[] = {"\\data\\save0.old", "\\data\\save1.new", "\\data\\save2.bak"};
  for (const char* c : copies)
    for (const char* f : slotFiles) dir->write(std::string(c) + "\\" + f, std::string("copy ") + c + " " + f);
  // A swap of slot 5 cut off after its old folder was retired: the complete new folder (all six
  // files) is put in place. One of slot 6 cut off while its new folder was written: the part is dropped.
  dir->remove("\\data\\save4");
  dir->write("\\data\\save4.quorvex-old\\save.pnd", "\"old game\"\r\n");
  for (const char* f : slotFiles) dir->write(std::string("\\data\\save4.quorvex-new\\") + f, "\"new game\"\r\n");
  dir->write("\\data\\save5.quorvex-new\\save.pnd", "\"half");

  FakeGameClock clock;
  frmMain.afterFrameForTests = [](Long) { GameRunning = false; };
  frmMain.Form_Load();

  for (const Entry& e : entries) EXPECT_EQ(dir->exists(e.gamePath), !e.leftover) << e.gamePath;
  for (const Entry& e : entries) {
    if (!e.leftover) {
      EXPECT_EQ(dir->read(e.gamePath), std::string("bytes of ") + e.gamePath);
    }
  }
  EXPECT_EQ(dir->read(folderFile), "kept");
  for (const char* f : slotFiles)
    EXPECT_EQ(dir->read(std::string("\\data\\save2\\") + f), std::string("\"slot 3 ") + f + "\"\r\n") << f;
  for (const char* c : copies)
    for (const char* f : slotFiles)
      EXPECT_EQ(dir->read(std::string(c) + "\\" + f), std::string("copy ") + c + " " + f) << c << " " << f;
  EXPECT_EQ(dir->read("\\data\\save4\\save.pnd"), "\"new game\"\r\n");
  EXPECT_FALSE(dir->exists("\\data\\save4.quorvex-old"));
  EXPECT_FALSE(dir->exists("\\data\\save4.quorvex-new"));
  EXPECT_FALSE(dir->exists("\\data\\save5.quorvex-new"));
  EXPECT_TRUE(dir->exists("\\data\\save5\\save.pnd"));
}
