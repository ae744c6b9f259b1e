// Slot folders as the slot list, its preview and a save meet them. One the game cannot open (a
// plain file where the folder should be, a folder the player may not read, a link that loops or
// leads nowhere) is a damaged slot (not an empty one), its preview and a refused save name the
// folder and why, and nothing on disk changes. A slot folder the player may write is saved even in
// a data folder they may not. A slot an earlier version left half swapped on a disk that is now
// read-only lists and previews its whole game, and a save to it is refused saying why. A delete
// empties the slot where the game reads it from.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "campaign/CPlayer.h"
#include "campaign/SaveSlots.h"
#include "runtime/Paths.h"
#include "runtime/VbError.h"
#include "tests/interface/CoreFixture.h"
#include "tests/support/OutsideFolder.h"
#include "tests/support/ReadAsNobody.h"
#include "tests/support/RefusingFolder.h"

namespace {
namespace fs = std::filesystem;

class SaveSlotFolderTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    for (int s = 0; s < 7; ++s) dir->write(SaveSlots::file(s, -1), "\"*nil*\"\r\n");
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
  const std::string gone = dir->real("\\elsewhere\\gone");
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
      // A disk not mounted, a folder moved away: nothing is made where the link leads.
      {"a link to a folder that is not there",
       [&](const std::string& f) { fs::remove_all(f), fs::create_symlink(gone, f); }, false,
       "a link to a folder that is not there"},
  };
  for (const Case& c : cases) {
    Player->Save(2, "kept game", 0, -1);
    const std::string real = dir->real("\\data\\save2");
    c.make(real);
    const std::map<std::string, std::string> before = folderFiles(dir->path());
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
    EXPECT_TRUE(folderFiles(dir->path()) == before) << c.what;
    EXPECT_FALSE(fs::exists(gone)) << c.what;
    if (c.asNobody) {
      fs::permissions(real, fs::perms::owner_all);
      EXPECT_EQ(firstLine("\\data\\save2\\save.pnd"), "kept game") << c.what;
    } else if (!fs::is_symlink(real)) {
      EXPECT_EQ(dir->read("\\data\\save2"), "not a folder") << c.what;
    }
    fs::remove_all(real);
  }
}

// A slot folder the player may write, in a data folder that is not theirs (a shared game folder),
// or linked into a folder that is not theirs: the save is made inside the slot folder, and nothing
// beside it changes.
TEST_F(SaveSlotFolderTest, AWritableSlotInAFolderThePlayerMayNotWriteIsSaved) {
  const std::string data = dir->real("\\data");
  const std::string slot = data + "/save2";
  const std::string shared = dir->real("\\shared");
  struct Case {
    const char* what;
    std::function<void()> arrange;  // slot: the player's saved game
  } cases[] = {
      {"the slot folder in the data folder", [] {}},
      {"the slot folder linked into a folder of someone else's",
       [&] {
         fs::create_directories(shared);
         fs::rename(slot, shared + "/slot3");
         fs::create_symlink(shared + "/slot3", slot);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (fs::is_symlink(slot)) fs::remove(slot);
    fs::remove_all(slot);
    fs::remove_all(shared);
    Player->Save(2, "old", 0, -1);
    for (const auto& e : fs::recursive_directory_iterator(slot))
      ASSERT_EQ(::lchown(e.path().c_str(), ReadAsNobody::Nobody, ReadAsNobody::Nobody), 0);
    ASSERT_EQ(::chown(slot.c_str(), ReadAsNobody::Nobody, ReadAsNobody::Nobody), 0);
    c.arrange();
    // The data folder, and the folder the link leads into, are root's: the player may not write them.
    ASSERT_EQ(::chown(data.c_str(), 0, 0), 0);
    if (fs::exists(shared)) {
      ASSERT_EQ(::chown(shared.c_str(), 0, 0), 0);
    }
    auto beside = [&] {  // everything but the slot's own files
      std::map<std::string, std::string> all = folderFiles(dir->path());
      for (auto it = all.begin(); it != all.end();)
        it = it->first.rfind("data/save2/", 0) == 0 || it->first.rfind("shared/slot3/", 0) == 0 ? all.erase(it)
                                                                                                : std::next(it);
      return all;
    };
    const auto before = beside();
    std::string result;
    {
      ReadAsNobody nobody;
      ASSERT_EQ(nobody.refused(), "");
      result = saveRefusal(2);
    }
    EXPECT_EQ(result, "saved");
    EXPECT_EQ(firstLine("\\data\\save2\\save.pnd"), "try");
    EXPECT_TRUE(beside() == before);
    ASSERT_EQ(::chown(data.c_str(), ReadAsNobody::Nobody, ReadAsNobody::Nobody), 0);
  }
}

// A slot an earlier version left half swapped (its folder set aside beside where it was, a new copy
// staged there too) on a disk that has since become read-only: it cannot be put back, so the slot
// lists and previews the whole old game where it is, a save is refused saying why, and nothing
// changes. Both for a slot folder in the data folder and for one linked elsewhere.
TEST_F(SaveSlotFolderTest, AHalfSwappedSlotOnAReadOnlyDiskListsItsWholeGameAndRefusesASave) {
  const std::string slot = dir->real("\\data\\save2");
  OutsideFolder outside;
  ASSERT_NE(outside.path, "");
  struct Case {
    const char* what;
    std::string folder;  // where the slot folder is (set aside and staged beside it); made read-only
    std::string shown;   // that folder in messages, and its separator
    const char* sep;
  } cases[] = {
      {"the slot folder in the data folder", dir->real("\\data"), "\\data", "\\"},
      {"the slot folder linked outside the game folder", outside.path, outside.path, "/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Player->Save(2, "kept game", 0, -1);
    Player->Save(4, "newer game", 0, -1);
    fs::rename(slot, c.folder + "/save2.quorvex-old");
    fs::rename(dir->real("\\data\\save4"), c.folder + "/save2.quorvex-new");
    if (c.folder != dir->real("\\data")) fs::create_symlink(c.folder + "/save2", slot);
    std::string listed, damage, refusal;
    std::map<std::string, std::string> before, after;
    {
      ReadOnlyFolder readOnly(c.folder);
      ASSERT_EQ(readOnly.refused(), "");
      before = folderFiles(dir->path()), before.merge(folderFiles(outside.path));
      gi->ReadSaveList();
      listed = CoreProbe::slotName(*gi, 2);
      damage = Player->SlotDamage(2);
      refusal = saveRefusal(2);
      after = folderFiles(dir->path()), after.merge(folderFiles(outside.path));
    }
    EXPECT_EQ(listed, "kept game");
    EXPECT_EQ(damage, "");
    EXPECT_EQ(refusal, "Path/File access error: the folder " + c.shown +
                           " cannot be written (the folder is read-only), so the slot's game cannot be put back "
                           "from " + c.shown + c.sep + "save2.quorvex-old, where an earlier version left it; make "
                           "the folder writable to save into this slot");
    EXPECT_TRUE(after == before);
    // Writable again, the next list puts the slot back.
    gi->ReadSaveList();
    EXPECT_EQ(firstLine("\\data\\save2\\save.pnd"), "kept game");
    EXPECT_FALSE(fs::exists(c.folder + "/save2.quorvex-old"));
    EXPECT_FALSE(fs::exists(c.folder + "/save2.quorvex-new"));
    if (fs::is_symlink(slot)) fs::remove(slot);
    fs::remove_all(c.folder + "/save2");
  }
}

// A save whose linked save.pnd could not yet be written (its target write-protected since) stays
// committed in the slot's ".quorvex-ready", and the slot lists that game. The delete dialog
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
  SaveSlots::recover(2);
  EXPECT_TRUE(fs::is_symlink(slot + "/save.pnd"));
  EXPECT_EQ(dir->read("\\elsewhere\\game.pnd"), "\"*nil*\"\r\n");
  EXPECT_EQ(dir->read("\\data\\save2\\sub3.pnd"), "newer\r\n");
  EXPECT_FALSE(dir->exists("\\data\\save2\\.quorvex-ready"));
  gi->ReadSaveList();
  EXPECT_EQ(CoreProbe::slotName(*gi, 2), "");
}
