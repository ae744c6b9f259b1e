// The start of the game removes what its own writes cut off by a kill left behind before anything
// reads them: the temporary ("<name>.quorvex-writing-" and 6 letters or digits) of a file the game
// writes (the options and cheat files, a slot's six files, the editors' ".pnd" files), a slot's
// unfinished set, and what an earlier version's swap of a slot folder left ("save<N>.quorvex-new",
// "save<N>.quorvex-old", put back). Nothing else: the player's own backups and copies, however they
// are named ("save0.old", "Phantom.pnd.tmp-backup"), a temporary's name on a file the game does not
// write, names that only look alike, folders and the save slots' own files stay as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/GameGlobals.h"
#include "game/frmMain.h"
#include "tests/support/GameRunFixture.h"
#include "tests/support/OutsideFolder.h"

namespace {
class WriteLeftoversGameTest : public GameRunTest {};
}  // namespace

TEST_F(WriteLeftoversGameTest, TheStartRemovesExactlyWhatCutWritesLeft) {
  struct Entry {
    const char* gamePath;
    bool leftover;  // removed at the start
  } entries[] = {
      {"\\data\\options.pnd.quorvex-writing-Ab12Z9", true},
      {"\\data\\options2.pnd.quorvex-writing-Zz9Yy8", true},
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
      // A temporary's name on a file the game never writes there.
      {"\\data\\notes.pnd.quorvex-writing-ABCDEF", false},
      {"\\data\\save2\\notes.txt.quorvex-writing-ABCDEF", false},
      {"\\data\\unlocks.pnd.quorvex-writing-ABCDEF", false},
      {"\\maps\\losgatos.bmp.quorvex-writing-ABCDEF", false},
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
  // An earlier version's swap of slot 5 cut off after its old folder was set aside: the old folder
  // comes back and the new copy goes. One of slot 6 cut off while its new copy was written: the part
  // is dropped. A save of slot 7 cut off before its set was committed: dropped; one of slot 4
  // committed: put in place.
  dir->remove("\\data\\save4");
  dir->write("\\data\\save4.quorvex-old\\save.pnd", "\"old game\"\r\n");
  for (const char* f : slotFiles) dir->write(std::string("\\data\\save4.quorvex-new\\") + f, "\"new game\"\r\n");
  dir->write("\\data\\save5.quorvex-new\\save.pnd", "\"half");
  dir->write("\\data\\save6\\save.pnd", "\"slot 7\"\r\n");
  dir->write("\\data\\save6\\.quorvex-new\\save.pnd", "\"half");
  for (const char* f : slotFiles) dir->write(std::string("\\data\\save3\\.quorvex-ready\\") + f, "\"committed\"\r\n");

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
  EXPECT_EQ(dir->read("\\data\\save4\\save.pnd"), "\"old game\"\r\n");
  EXPECT_FALSE(dir->exists("\\data\\save4.quorvex-old"));
  EXPECT_FALSE(dir->exists("\\data\\save4.quorvex-new"));
  EXPECT_FALSE(dir->exists("\\data\\save5.quorvex-new"));
  EXPECT_TRUE(dir->exists("\\data\\save5\\save.pnd"));
  EXPECT_EQ(dir->read("\\data\\save6\\save.pnd"), "\"slot 7\"\r\n");
  EXPECT_FALSE(dir->exists("\\data\\save6\\.quorvex-new"));
  for (const char* f : slotFiles)
    EXPECT_EQ(dir->read(std::string("\\data\\save3\\") + f), "\"committed\"\r\n") << f;
  EXPECT_FALSE(dir->exists("\\data\\save3\\.quorvex-ready"));
}

// Links the player made lead the clean-up only to where a write of the game's own lands: beside the
// end of a game file's link, and inside a linked slot folder. Nothing beside the folder a link
// leads to, beside a linked slot folder, or beside a file of the player's that the game never
// writes through.
TEST_F(WriteLeftoversGameTest, TheStartFollowsLinksOnlyToWhereTheGameWrites) {
  namespace fs = std::filesystem;
  OutsideFolder out;
  ASSERT_NE(out.path, "");
  const std::string& outside = out.path;
  const auto touch = [](const std::string& path) { writeFile(path); };
  const std::string data = dir->real("\\data");
  touch(outside + "/opts.pnd");
  touch(outside + "/mine.pnd");
  touch(outside + "/slot/save.pnd");
  fs::create_directories(outside + "/things");
  fs::remove(data + "/options.pnd");
  fs::create_symlink(outside + "/opts.pnd", data + "/options.pnd");  // the game writes through it
  fs::create_symlink(outside + "/mine.pnd", data + "/mine.pnd");     // the game never writes it
  fs::create_symlink(outside + "/things/", data + "/things");         // a folder of the player's
  fs::remove_all(data + "/save1");
  fs::create_symlink(outside + "/slot", data + "/save1");             // a slot kept elsewhere
  struct Entry {
    std::string path;
    bool leftover;
  } entries[] = {
      {outside + "/opts.pnd.quorvex-writing-Ab12Z9", true},
      {outside + "/slot/save.pnd.quorvex-writing-Ab12Z9", true},
      {outside + "/slot/sub2.pnd.quorvex-writing-Ab12Z9", true},
      {outside + "/mine.pnd.quorvex-writing-Ab12Z9", false},
      {outside + "/things.quorvex-writing-Ab12Z9", false},
      {outside + "/things/save.pnd.quorvex-writing-Ab12Z9", false},
      {outside + "/slot.quorvex-writing-Ab12Z9", false},
      {outside + "/slot/notes.txt.quorvex-writing-Ab12Z9", false},
      {outside + "/other.pnd.quorvex-writing-Ab12Z9", false},
  };
  for (const Entry& e : entries) touch(e.path);

  FakeGameClock clock;
  frmMain.afterFrameForTests = [](Long) { GameRunning = false; };
  frmMain.Form_Load();

  for (const Entry& e : entries) EXPECT_EQ(fs::exists(e.path), !e.leftover) << e.path;
  for (const char* link : {"/options.pnd", "/mine.pnd", "/things", "/save1"})
    EXPECT_TRUE(fs::is_symlink(data + link)) << link;
}
