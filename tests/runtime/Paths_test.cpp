#include "runtime/Paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "runtime/VbError.h"
#include "tests/support/TempGameDir.h"

TEST(Paths, ResolvesSeparatorsDotsAndCase) {
  TempGameDir dir;
  dir.write("\\Data\\Options.pnd", "x");
  dir.write("\\maps\\LosGatos.BMP", "x");
  dir.write("\\ships\\phantom.pnd", "x");
  dir.write("\\ships\\Phantom.pnd", "y");
  const std::string root = dir.path();
  struct Case { const char* in; std::string out; };
  const Case cases[] = {
      {"\\data\\options.pnd", root + "/Data/Options.pnd"},
      {"data\\OPTIONS.PND", root + "/Data/Options.pnd"},
      {"\\gfx\\\\..\\maps\\losgatos.bmp", root + "/maps/LosGatos.BMP"},
      {"\\gfx\\.\\..\\..\\maps\\losgatos.bmp", root + "/maps/LosGatos.BMP"},  // never above the root
      {"\\ships\\Phantom.pnd", root + "/ships/Phantom.pnd"},                   // the exact spelling wins
      {"\\ships\\PHANTOM.pnd", root + "/ships/Phantom.pnd"},                   // else the lowest name
      {"\\missions\\era0\\..\\map\\map-tut.pnd", root + "/missions/map/map-tut.pnd"},
      {"\\data\\New\\File.pnd", root + "/Data/New/File.pnd"},                  // missing parts keep their spelling
      {"", root},
  };
  for (const Case& c : cases) EXPECT_EQ(resolvePath(c.in), c.out) << c.in;
  EXPECT_TRUE(fileExists(resolvePath("\\DATA\\options.PND")));
  EXPECT_FALSE(fileExists(resolvePath("\\data")));
}

TEST(Paths, JoinAndProgramFolder) {
  EXPECT_EQ(joinGamePath("\\gfx\\", "\\news\\a.dds"), "\\gfx\\news\\a.dds");
  EXPECT_EQ(joinGamePath("\\gfx", "a.bmp"), "\\gfx\\a.bmp");
  EXPECT_EQ(joinGamePath("", "a"), "a");
  EXPECT_FALSE(exeDir().empty());
  EXPECT_EQ(exeDir().front(), '/');
}

TEST(Paths, ListFilesMatchesWildcardsSortedWithoutFolders) {
  TempGameDir dir;
  for (const char* n : {"b.pnd", "A.PND", "c.txt", "noext", "tut.pnd"}) dir.write(std::string("\\m\\") + n, "");
  dir.write("\\m\\sub.pnd\\inner", "");
  const std::string m = resolvePath("\\m");
  EXPECT_EQ(listFiles(m, "*.pnd"), (std::vector<std::string>{"A.PND", "b.pnd", "tut.pnd"}));
  EXPECT_EQ(listFiles(m, "*.*"), (std::vector<std::string>{"A.PND", "b.pnd", "c.txt", "noext", "tut.pnd"}));
  EXPECT_EQ(listFiles(m, "?.p*"), (std::vector<std::string>{"A.PND", "b.pnd"}));
  EXPECT_TRUE(listFiles(m, "*.wav").empty());
  try {
    listFiles(resolvePath("\\nowhere"), "*");
    ADD_FAILURE();
  } catch (const VbError& e) {
    EXPECT_EQ(e.number(), vberr::PathNotFound);
  }
}

// The end of a chain is named where the system finds it: no "..", no linked folder on the way.
TEST(Paths, FollowLinksReachesTheTargetOfALinkChainAndTellsALoop) {
  TempGameDir dir;
  dir.write("\\data\\real.pnd", "x");
  const std::string data = resolvePath("\\data");
  ASSERT_EQ(::symlink("real.pnd", (data + "/one.pnd").c_str()), 0);          // relative
  ASSERT_EQ(::symlink((data + "/one.pnd").c_str(), (data + "/two.pnd").c_str()), 0);  // absolute, to a link
  ASSERT_EQ(::symlink("gone.pnd", (data + "/dangling.pnd").c_str()), 0);
  ASSERT_EQ(::symlink("loopb.pnd", (data + "/loopa.pnd").c_str()), 0);
  ASSERT_EQ(::symlink("loopa.pnd", (data + "/loopb.pnd").c_str()), 0);
  // A folder's link as a shell's completion writes it, with a trailing slash: the same folder.
  dir.write("\\slots\\slot3\\save.pnd", "x");
  const std::string slots = resolvePath("\\slots");
  ASSERT_EQ(::symlink("../slots/slot3/", (data + "/save2").c_str()), 0);
  ASSERT_EQ(::symlink((slots + "/slot3//.").c_str(), (data + "/save3").c_str()), 0);
  ASSERT_EQ(::symlink("save2/", (data + "/save4").c_str()), 0);  // to a link, with a slash
  // A relative link inside a linked folder leads from where that folder really is: "../x.pnd" of
  // data/save2/up.pnd is slots/x.pnd, not data/x.pnd.
  ASSERT_EQ(::symlink("../x.pnd", (slots + "/slot3/up.pnd").c_str()), 0);
  struct Case { const char* name; std::string out; int err; };
  const Case cases[] = {
      {"real.pnd", data + "/real.pnd", 0},
      {"one.pnd", data + "/real.pnd", 0},
      {"two.pnd", data + "/real.pnd", 0},
      {"dangling.pnd", data + "/gone.pnd", 0},  // the write creates the target
      {"missing.pnd", data + "/missing.pnd", 0},
      {"loopa.pnd", "", ELOOP},
      {"save2", slots + "/slot3", 0},
      {"save3", slots + "/slot3", 0},
      {"save4", slots + "/slot3", 0},
      {"save2/up.pnd", slots + "/x.pnd", 0},
  };
  for (const Case& c : cases) {
    int err = -1;
    EXPECT_EQ(followLinks(data + "/" + c.name, err), c.out) << c.name;
    EXPECT_EQ(err, c.err) << c.name;
  }
}
