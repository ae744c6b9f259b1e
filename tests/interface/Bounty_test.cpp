// Bounties: reading the 64 records of the bounty file, the offer walk with the game's seeded
// generator, the portraits of the offers, bad bounty files, the office's two pages, taking a
// target and its message, and the description under the pointer on the status screen.
#include <memory>
#include <string>
#include <vector>

#include "engine/MediaHandles.h"
#include "levels/CMap.h"
#include "runtime/ItemFile.h"
#include "runtime/Paths.h"
#include "runtime/Rnd.h"
#include "tests/interface/StoreFixture.h"

// Holds the interface by reference and reads its bounty state in place; offers() returns the live
// array, so assigning to it sets the offers the office draws without running the walk.
struct BountyProbe {
  CInterface& g;
  std::array<Integer, 3>& offers() { return g.bountyOffers; }
  // at() throws std::out_of_range for an index past the loaded table, so a bad index fails the
  // test instead of reading stray memory.
  std::string name(Integer i) { return g.bounties.at(static_cast<size_t>(i)).name; }
  std::string text(Integer i) { return g.bounties.at(static_cast<size_t>(i)).text; }
  Long unit(Integer i) { return g.bounties.at(static_cast<size_t>(i)).unit; }
  void office() { g.drawBountyHunting(); }
  void status() { g.drawStatusScreen(); }
  void message() { g.drawBountyMessage(); }
  Single msgTimer() { return g.bountyMsgTimer; }
};

namespace {

// Units of the fixture's unit table: 10 has a driver "pir", 40 a driver "zaf", 12 none.
const char* const UnitFile = "#pirate\r\nct1 pir\r\n#zafia\r\nct1 zaf\r\n#cyborg\r\n";

// One bounty as the file stores it; every field is written verbatim, so a test can hand in bad
// rewards or unknown units.
struct Record {
  std::string name, text, reward, unit;
};

class BountyTest : public StoreFixture {
 protected:
  // The shipinfo file is written before any bounty list is read, because unit names in the records
  // are resolved against it. Old TexMon and portrait handles are saved first so TearDown can put
  // them back.
  void SetUp() override {
    StoreFixture::SetUp();
    savedTexMon = TexMon;
    TexMon.reset();  // portraits are followed through the cache only where a test makes one
    savedPortraits = ZafPortraitTex;
    LoadDone = true;
    dir->write("\\data\\shipinfo.pnd", UnitFile);
    map = std::make_unique<CMap>();
    CurMap = map.get();
    // Three 128 x 128 handles, one for each of the three offer places.
    ZafPortraitTex = {texture(128, 128), texture(128, 128), texture(128, 128)};
    // The default 64 records alternate units (odd indices pirate, even zafia) and carry reward 100
    // + i, so record 11 pays $111 as the target-page test expects.
    writeBounties([](int i) {
      return Record{"target " + std::to_string(i), "about " + std::to_string(i), std::to_string(100 + i),
                    i % 2 ? "pirate" : "zafia"};
    });
    // Emptying the log lets logged() see only this test's messages.
    MsgLog.fill("");
    MsgCount = 0;
    // Each test starts unseeded unless it sets a seed itself.
    clearRndTestSeed();
  }
  // Undoes SetUp in reverse order, restoring the saved cache and portrait handles last.
  void TearDown() override {
    clearRndTestSeed();
    CurMap = nullptr;
    map.reset();
    ZafPortraitTex = savedPortraits;
    TexMon = savedTexMon;
    StoreFixture::TearDown();
  }
  // Place k (0 to 2) maps to zaf1.bmp, zaf2.bmp or zaf3.bmp, the names the portrait test registers
  // its handles under.
  static std::string portraitName(int k) { return "portraits\\zaf" + std::to_string(k + 1) + ".bmp"; }
  template <class F>
  void writeBounties(F&& record, int count = 64) {
    std::string t;
    for (int i = 0; i < count; ++i) {
      const Record r = record(i);
      t += r.name + "\r\n" + r.text + "\r\n" + r.reward + "\r\n" + r.unit + "\r\n-\r\n";
    }
    dir->write("\\data\\bounty.pnd", t);
  }
  // The tests use state 1 for a taken bounty, 2 for a closed one and 0 for an open one.
  void setStates(Long state, std::initializer_list<Integer> list) {
    for (Integer b : list) Player->setBountyHunted(b, state);
  }
  void openAll() {
    for (Integer b = 0; b < 64; ++b) Player->setBountyHunted(b, 0);
  }
  // Returns 0 when the text was not drawn this frame, which never equals Grey.
  D3DCOLOR colourOf(const std::string& s) const {
    auto t = findText(s);
    return t ? t->colour : 0;
  }
  static constexpr D3DCOLOR Grey = 0xFF646464;  // a disabled button's caption
  // Prefix match: rfind(start, 0) == 0 is true only when the entry begins with start; only the
  // first MsgCount entries are searched.
  bool logged(const std::string& start) const {
    for (int i = 0; i < MsgCount; ++i)
      if (MsgLog[static_cast<size_t>(i)].rfind(start, 0) == 0) return true;
    return false;
  }
  BountyProbe bp() { return BountyProbe{*gi}; }
  // Seeding right before InitBountyList makes the walk repeatable per seed; the offers come back
  // by value.
  std::array<Integer, 3> offersWithSeed(uint32_t seed) {
    setRndSeedForTests(seed);
    gi->InitBountyList();
    return bp().offers();
  }

  std::shared_ptr<CTextureMonster> savedTexMon;
  std::array<Integer, 3> savedPortraits{};
  std::unique_ptr<CMap> map;
};

constexpr Single OfficeX0 = 150, OfficeY0 = 120;
constexpr Single NewsX = 250, HuntX = 550, DoneX = 400, ButtonY = 450;  // button centres
// Place 1 gives 120 + 42 + 85 + 42 = 289, the y the target-page test clicks to take its second
// offer.
Single rowY(int place) {
  return OfficeY0 + 42 + 85 * place + 42;
}

// ---- the file ------------------------------------------------------------------------------------

TEST_F(BountyTest, RecordsKeepNameTextRewardAndUnit) {
  struct Case {
    const char* reward;
    Long expected;
  };
  // Half-way rewards go to the even integer (2.5 to 2, 3.5 to 4), a leading number is kept ("750
  // dollars"), and text or an empty line reads as 0.
  const Case rewards[] = {{"1500", 1500}, {"money", 0},         {"", 0},           {"2.5", 2},
                          {"3.5", 4},     {"750 dollars", 750}, {"99999999999", 0}};
  writeBounties([&](int i) {
    const size_t n = sizeof(rewards) / sizeof(rewards[0]);
    // Record 0 keeps its colour tags in the name; record 1 names an unknown unit; the rest use
    // "PIRATE" in capitals and still resolve to unit 10.
    return Record{i == 0 ? "[R]red[r] baron" : "t", i == 0 ? "flies a red ship" : "",
                  i < static_cast<int>(n) ? rewards[i].reward : "1", i == 1 ? "no_such_unit" : "PIRATE"};
  });
  gi->InitBountyList();
  for (size_t i = 0; i < sizeof(rewards) / sizeof(rewards[0]); ++i)
    EXPECT_EQ(gi->getBountyVal(static_cast<Integer>(i)), rewards[i].expected) << rewards[i].reward;
  EXPECT_EQ(gi->getBountyName(0), "[R]red[r] baron");
  EXPECT_EQ(bp().text(0), "flies a red ship");
  EXPECT_EQ(gi->getBountyUnit(0), 10);
  EXPECT_EQ(gi->getBountyUnit(1), -1);
  EXPECT_TRUE(logged("\\data\\bounty.pnd: line 9: Unexpected unit type: no_such_unit"));  // record 1's unit line
  // The overflowing reward sits in record 6 and is logged by record index, not line.
  EXPECT_TRUE(logged("Bounty 6: reward out of range"));
  EXPECT_EQ(gi->getBountyUnit(63), 10);
  // Index 64 is one past the 64 records.
  EXPECT_THROW(gi->getBountyName(64), VbError);

  // Prepends the byte-order mark to the same file and reads it again.
  dir->write("\\data\\bounty.pnd", "\xEF\xBB\xBF" + readFileBytes(resolvePath("\\data\\bounty.pnd")));
  gi->InitBountyList();
  EXPECT_EQ(gi->getBountyName(0), "[R]red[r] baron") << "a UTF-8 mark is not part of the first name";
}

TEST_F(BountyTest, AMissingOrShortFileOffersNothingWithAMessage) {
  setRndSeedForTests(1);
  gi->InitBountyList();
  ASSERT_NE(bp().offers()[0], -1);  // the full file offers something with this seed

  // Ten records are 50 lines of the 320 needed, so the walk offers nothing.
  writeBounties([](int i) { return Record{"short " + std::to_string(i), "", "5", "zafia"}; }, 10);
  MsgCount = 0;
  EXPECT_EQ(offersWithSeed(1), (std::array<Integer, 3>{-1, -1, -1}));
  EXPECT_TRUE(logged("Bounty list \\data\\bounty.pnd: 50 lines, 320 expected; no bounties offered."));
  EXPECT_EQ(gi->getBountyName(9), "short 9");  // whole records read stay
  // Records beyond the ten read have empty names.
  EXPECT_EQ(gi->getBountyName(10), "");

  dir->remove("\\data\\bounty.pnd");
  MsgCount = 0;
  // A missing file is logged, not thrown.
  EXPECT_NO_THROW(gi->InitBountyList());
  EXPECT_EQ(bp().offers(), (std::array<Integer, 3>{-1, -1, -1}));
  EXPECT_TRUE(logged("Bounty list \\data\\bounty.pnd: File not found"));
}

// ---- the offer walk ------------------------------------------------------------------------------

TEST_F(BountyTest, TakenBountiesLimitTheOffers) {
  int oneOffered = 0;
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    openAll();
    // Three taken bounties leave no free place, whatever the seed.
    setStates(1, {5, 9, 30});
    EXPECT_EQ(offersWithSeed(seed), (std::array<Integer, 3>{-1, -1, -1})) << "three taken, seed " << seed;

    // Closing bounty 30 instead of holding it frees exactly one place, so only offers[0] may be
    // filled.
    Player->setBountyHunted(30, 2);
    const auto two = offersWithSeed(seed);
    EXPECT_EQ(two[1], -1) << seed;
    EXPECT_EQ(two[2], -1) << seed;
    oneOffered += two[0] >= 0;

    openAll();
    setStates(1, {0, 2});
    // Bounties 0 to 4 are all taken or closed, so any offer must be 5 or higher.
    setStates(2, {1, 3, 4});
    const auto open = offersWithSeed(seed);
    for (int k = 0; k < 3; ++k) {
      // Filled places come first: once one is -1, every later one is too.
      if (open[k] < 0) {
        for (int rest = k; rest < 3; ++rest) EXPECT_EQ(open[rest], -1) << seed;
        break;
      }
      EXPECT_GE(open[k], 5) << "taken and closed bounties are never offered, seed " << seed;
      // 63 is excluded because the walk never offers the last bounty.
      EXPECT_LT(open[k], 63) << seed;
      if (k > 0) {
        EXPECT_GT(open[k], open[k - 1]) << "offers come in index order, seed " << seed;
      }
    }
  }
  // More than 150 of the 200 seeds must produce that single offer.
  EXPECT_GT(oneOffered, 150) << "with two taken the one offer is nearly always made";
}

TEST_F(BountyTest, Bounty63IsNeverOffered) {
  // Closing 0 to 62 leaves bounty 63 as the only open one.
  for (Integer b = 0; b < 63; ++b) Player->setBountyHunted(b, 2);
  for (uint32_t seed = 1; seed <= 300; ++seed)
    EXPECT_EQ(offersWithSeed(seed), (std::array<Integer, 3>{-1, -1, -1})) << seed;
}

// The walk offers a bounty it reaches with a chance of 0.4 and passes over the next one with a
// chance of 0.3: the first offer is bounty 0 in 40 % of the seeds and bounty 1 in 0.6 x 0.7 x 0.4.
TEST_F(BountyTest, TheWalkOffersWithItsTwoChances) {
  const int seeds = 3000;
  int first0 = 0, first1 = 0;
  for (int s = 1; s <= seeds; ++s) {
    const auto o = offersWithSeed(static_cast<uint32_t>(s));
    first0 += o[0] == 0;
    first1 += o[0] == 1;
  }
  // Tolerances of 0.03 and 0.025 allow for sampling over 3000 seeds.
  EXPECT_NEAR(first0 / double(seeds), 0.4, 0.03);
  EXPECT_NEAR(first1 / double(seeds), 0.168, 0.025);
}

// ---- portraits -----------------------------------------------------------------------------------

TEST_F(BountyTest, OffersShowTheDriverOfTheirUnitAndAnUnknownUnitKeepsThePortrait) {
  struct Case {
    const char* unit;
    const char* portrait;  // "" keeps the one shown before
  };
  for (const Case& c :
       {Case{"pirate", "\\gfx\\portraits\\pir.bmp"}, Case{"zafia", "\\gfx\\portraits\\zaf.bmp"},
        Case{"no_such_unit", ""}, Case{"cyborg", ""}}) {
    // A fresh cache for each case keeps its reload messages and handle names apart from the other
    // cases.
    TexMon = std::make_shared<CTextureMonster>();
    for (int k = 0; k < 3; ++k) ZafPortraitTex[k] = TexMon->getTextureNumber(portraitName(k));
    // Every record names the same unit, so all three offers share one driver.
    writeBounties([&](int) { return Record{"t", "", "1", c.unit}; });
    MsgCount = 0;
    const auto o = offersWithSeed(7);
    int offered = 0, reloads = 0;
    // Each reload of a missing portrait file logs one "Error in forceReplace: (path)" line; with
    // the empty portrait the prefix is "()", and none are expected.
    for (int i = 0; i < MsgCount; ++i)
      reloads += MsgLog[static_cast<size_t>(i)].rfind(
                     std::string("Error in forceReplace: (") + c.portrait + ")", 0) == 0;
    for (int k = 0; k < 3; ++k) {
      if (o[k] < 0) continue;
      ++offered;
      // The handle keeps its name only when it was not reloaded.
      EXPECT_EQ(TexMon->getTextureNumber(portraitName(k)) == ZafPortraitTex[k], !*c.portrait) << c.unit << k;
    }
    // Seed 7 fills all three places with these records.
    EXPECT_EQ(offered, 3) << c.unit;
    EXPECT_EQ(reloads, *c.portrait ? offered : 0) << c.unit;  // the files are missing here
  }
}

// ---- the office ----------------------------------------------------------------------------------

TEST_F(BountyTest, TheOfficeOpensOnTheNewsAndItsButtonsSwitchPages) {
  setRndSeedForTests(1);
  gi->InitBountyList();
  gi->Window = msBountyOffice;
  // false selects the news page.
  gi->BountyMode = false;
  frame([&] { bp().office(); });
  EXPECT_EQ(colourOf("watchnews"), Grey);  // the page shown
  EXPECT_NE(colourOf("bountyhunting"), Grey);
  // No reward is drawn on the news page.
  EXPECT_FALSE(hasText("$100")) << allTexts();

  clickAt(HuntX, ButtonY, [&] { bp().office(); });
  EXPECT_TRUE(gi->BountyMode);
  clickAt(NewsX, ButtonY, [&] { bp().office(); });
  EXPECT_FALSE(gi->BountyMode);
  EXPECT_EQ(gi->Window, msBountyOffice);

  // Done closes the office from either page; LandingFrame is set to 3 first so the 1001 can only
  // come from the click.
  for (bool targets : {false, true}) {
    gi->BountyMode = targets;
    ship().LandingFrame = 3;
    clickAt(DoneX, ButtonY, [&] { bp().office(); });
    EXPECT_EQ(gi->Window, msNone) << targets;
    EXPECT_EQ(ship().LandingFrame, 1001) << targets;
    gi->Window = msBountyOffice;
  }
}

TEST_F(BountyTest, TheTargetPageListsTheOffersAndAClickTakesOne) {
  gi->Window = msBountyOffice;
  gi->BountyMode = true;
  gi->InitBountyList();
  // Overwriting after InitBountyList fixes which bounties are shown; place 2 stays empty.
  bp().offers() = {4, 11, -1};
  frame([&] { bp().office(); });
  auto name = findText("target4");
  ASSERT_TRUE(name) << allTexts();
  // The offer's name is drawn in opaque yellow.
  EXPECT_EQ(name->colour, 0xFFFFFF00u);
  EXPECT_TRUE(hasText("$111"));
  EXPECT_TRUE(hasText("about11"));
  int greyHunting = 0;  // the frame's title is white, the page's button grey
  for (const DrawnText& t : texts()) greyHunting += t.text == "bountyhunting" && t.colour == Grey;
  EXPECT_EQ(greyHunting, 1) << allTexts();
  EXPECT_EQ(drawsOf(ZafPortraitTex[0]).size(), 1u);
  EXPECT_EQ(drawsOf(ZafPortraitTex[1]).size(), 1u);
  EXPECT_TRUE(drawsOf(ZafPortraitTex[2]).empty()) << "an empty place is not drawn";
  EXPECT_EQ(drawsOf(ZafPortraitTex[1])[0].color, D3DColorARGB(200, 255, 100, 100));

  ship().LandingFrame = 3;
  // A click on row 1 takes its offer (11) and leaves offer 4 open.
  clickAt(400, rowY(1), [&] { bp().office(); });
  EXPECT_EQ(Player->getBountyHunted(11), 1);
  EXPECT_EQ(Player->getBountyHunted(4), 0);
  EXPECT_EQ(gi->Window, msNone);
  EXPECT_EQ(ship().LandingFrame, 1001);
  // Taking a target does not remove it from the offers.
  EXPECT_EQ(bp().offers(), (std::array<Integer, 3>{4, 11, -1}));
  EXPECT_FLOAT_EQ(bp().msgTimer(), 2.0f);
  // One message frame with FrameTime 0.5 lowers the timer from 2.0 to 1.75, a drop of half the
  // frame time.
  FrameTime = 0.5;
  frame([&] { bp().message(); });
  EXPECT_TRUE(hasText("newtarget:target11!")) << allTexts();
  EXPECT_FLOAT_EQ(bp().msgTimer(), 1.75f);
}

TEST_F(BountyTest, TheStatusScreenDescribesTheBountyUnderThePointer) {
  World = std::make_shared<CWorld>();
  gi->InitBountyList();
  Player->setBountyHunted(7, 1);
  // The scroll offset puts the first open-bounty line at y 424.
  gi->sScroll = -20;
  PointerX = 600;  // on the first line of open bounties, y 424
  PointerY = 424;
  frame([&] { bp().status(); });
  EXPECT_TRUE(hasText("about7")) << allTexts();
  // Away from the line the target's name is still listed, but its description is not drawn.
  PointerY = 300;
  frame([&] { bp().status(); });
  EXPECT_FALSE(hasText("about7"));
  EXPECT_TRUE(hasText("target7"));
}

}  // namespace
