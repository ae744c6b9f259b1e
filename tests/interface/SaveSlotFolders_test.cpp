// Slot folders the game cannot open: a plain file where the folder should be, a folder the player
// may not read, a link that loops. Each is a damaged slot in the slot list (not an empty one), its
// preview and a refused save name the folder and why, and nothing on disk changes. An old copy of a
// slot left by an earlier save that could not clear it never makes the slot unsavable. A delete
// empties the slot where the game reads it from.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "campaign/CPlayer.h"
#include "runtime/VbError.h"
#include "tests/interface/CoreFixture.h"
#include "tests/support/ReadAsNobody.h"

namespace {
namespace fs = std::filesystem;

class SaveSlotFolderTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    for (int s = 0; s < 7; ++s) dir->write(CPlayer::SlotFile(s, -1), "\"*nil*\"\r\n");
    // Nobody may pass through the game folder and owns data/ with its slots, as a player owns theirs.
    fs::permissions(dir->path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
    ASSERT_EQ(::chown(dir->real("\\data").c_str(), ReadAsNobody::Nobody, ReadAsNobody::Nobody), 0);
    for (const auto& e : fs::recursive_directory_iterator(dir->real("\\data")))
      ASSERT_EQ(::lchown(e.path().c_str(), ReadAsNobody::Nobody, ReadAsNobody::Nobody), 0) << e.path();
  }
  std::string saveRefusal(Integer slot) {
    try {
      Player->Save(slot, "try", 0, -1);
    } catch (const VbError& e) {
      return e.what();
    }
    return "saved";
  }
  std::string firstLine(const std::string& gamePath) {
    const std::string s = dir->read(gamePath);
    return s.substr(0, s.find("\r\n"));
  }
};
}  // namespace

TEST_F(SaveSlotFolderTest, AFolderThatCannotBeOpenedIsDamagedAndItsSaveRefusedNamingWhy) {
  struct Case {
    const char* what;
    std::function<void(const std::string& real)> make;  // real: data/save2, holding a saved game
    bool asNobody;
    const char* why;
  } cases[] = {
      {"mode 000", [](const std::string& f) { fs::permissions(f, fs::perms::none); }, true,
       "the folder cannot be read (permission denied)"},
      {"a plain file",
       [](const std::string& f) {
         fs::remove_all(f);
         std::FILE* out = std::fopen(f.c_str(), "w");
         std::fputs("not a folder", out);
         std::fclose(out);
       },
       false, "a file, not a folder"},
      {"a link loop", [](const std::string& f) { fs::remove_all(f), fs::create_symlink("save2", f); }, false,
       "a link that leads back to itself, not a folder"},
  };
  for (const Case& c : cases) {
    Player->Save(2, "kept game", 0, -1);
    const std::string real = dir->real("\\data\\save2");
    c.make(real);
    std::string listed, damage, refusal;
    {
      std::optional<ReadAsNobody> nobody;
      if (c.asNobody) {
        nobody.emplace();
        ASSERT_EQ(nobody->refused(), "") << c.what;
      }
      gi->ReadSaveList();
      listed = CoreProbe::slotName(*gi, 2);
      damage = Player->SlotDamage(2);
      refusal = saveRefusal(2);
      // Refused once, refused again for the same reason: nothing was left in the way.
      EXPECT_EQ(saveRefusal(2), refusal) << c.what;
    }
    EXPECT_EQ(listed, "?") << c.what;
    EXPECT_EQ(damage, std::string("save slot 3 (\\data\\save2): ") + c.why) << c.what;
    EXPECT_EQ(refusal, std::string("\\data\\save2: ") + c.why) << c.what;
    EXPECT_FALSE(dir->exists("\\data\\save2.quorvex-old")) << c.what;
    EXPECT_FALSE(dir->exists("\\data\\save2.quorvex-new")) << c.what;
    if (c.asNobody) {
      fs::permissions(real, fs::perms::owner_all);
      EXPECT_EQ(firstLine("\\data\\save2\\save.pnd"), "kept game") << c.what;
    } else if (fs::is_symlink(real)) {
      EXPECT_EQ(fs::read_symlink(real), "save2") << c.what;
    } else {
      EXPECT_EQ(dir->read("\\data\\save2"), "not a folder") << c.what;
    }
    fs::remove_all(real);
  }
}

// An old copy of slot 3 that an earlier save retired but could not clear (the player may not list
// it) stands beside the slot: the next save moves it aside under a name of its own, tells the
// player where it is and why, and saves.
TEST_F(SaveSlotFolderTest, AnOldCopyThatCannotBeClearedIsSetAsideAndTheSlotSaves) {
  std::string result;
  {
    ReadAsNobody nobody;  // the player's own slots
    ASSERT_EQ(nobody.refused(), "");
    Player->Save(2, "current", 0, -1);
    Player->Save(3, "stranded", 0, -1);
    fs::rename(dir->real("\\data\\save3"), dir->real("\\data\\save2.quorvex-old"));
    fs::permissions(dir->real("\\data\\save2.quorvex-old"), fs::perms::none);
    result = saveRefusal(2);
  }
  EXPECT_EQ(result, "saved");
  EXPECT_EQ(firstLine("\\data\\save2\\save.pnd"), "try");
  EXPECT_FALSE(dir->exists("\\data\\save2.quorvex-old"));
  fs::permissions(dir->real("\\data\\save2.kept-1"), fs::perms::owner_all);
  EXPECT_EQ(firstLine("\\data\\save2.kept-1\\save.pnd"), "stranded");
  ASSERT_EQ(playerNoticeTexts().size(), 1u);
  EXPECT_EQ(playerNoticeTexts()[0],
            "[Y]the old copy of save slot 3 is kept in \\data\\save2.kept-1:[y] the folder cannot be read "
            "(permission denied). the slot itself holds the newer game")
      << playerNoticeTexts()[0];
}

// A save in place whose linked save.pnd could not yet be written (its target write-protected since)
// stays committed in the slot's ".quorvex-ready", and the slot lists that game. The delete dialog
// empties it there, so that putting the set in place later cannot bring the game back; the link
// then carries the marker to its target and stays a link.
TEST_F(SaveSlotFolderTest, ADeleteEmptiesTheSlotWhereItsGameIsRead) {
  Player->Save(2, "kept game", 0, -1);
  const std::string slot = dir->real("\\data\\save2");
  const std::string target = dir->real("\\elsewhere\\game.pnd");
  dir->write("\\elsewhere\\game.pnd", dir->read("\\data\\save2\\save.pnd"));
  fs::remove(slot + "/save.pnd");
  fs::create_symlink(target, slot + "/save.pnd");
  fs::create_directories(slot + "/.quorvex-ready");
  for (const char* f : {"save.pnd", "sub3.pnd"})
    dir->write(std::string("\\data\\save2\\.quorvex-ready\\") + f, "newer\r\n");
  fs::permissions(target, fs::perms::owner_read);
  gi->ReadSaveList();
  EXPECT_EQ(CoreProbe::slotName(*gi, 2), "newer");

  CoreProbe::curSlot(*gi) = 2;
  gi->Window = msConfirmDeleteMenu;
  clickAt(DialogRightX, DialogY);
  gi->Render();
  EXPECT_EQ(gi->Window, msGameManager);
  EXPECT_EQ(CoreProbe::slotName(*gi, 2), "");

  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  CPlayer::RecoverSlot(2);
  EXPECT_TRUE(fs::is_symlink(slot + "/save.pnd"));
  EXPECT_EQ(dir->read("\\elsewhere\\game.pnd"), "\"*nil*\"\r\n");
  EXPECT_EQ(dir->read("\\data\\save2\\sub3.pnd"), "newer\r\n");
  EXPECT_FALSE(dir->exists("\\data\\save2\\.quorvex-ready"));
  gi->ReadSaveList();
  EXPECT_EQ(CoreProbe::slotName(*gi, 2), "");
}
