// The missions of the first era played to their ends in the real main loop on the default
// content: each is taken from the mission-control board of a node that offers it and played by
// what its directives ask (MissionPlayer.h), to its "mission complete!" and, where the script
// can fail, to its "mission failed!".
// Winning cases are played by a mortal pilot at "easy" in a new game's ship, by input alone once
// the record and the start node are set as a saved game would hold them.
// The failing cases are driven to their failure by scripted helpers (less than play): god mode and
// armour, shields and fuel topped up every frame, the ship set over pads and onto open ground and
// its route picked by calls, the ships named by `keep` made unsinkable, and a ship to be brought
// down downed by a blow of the test.
#include <gtest/gtest.h>

#include "tests/support/MissionPlayer.h"

namespace {

// clang-format off
const MissionCase kFirstEra[] = {
    // The parcel may go to a raided town: the pilot arms first.
    {.label = "CourierDeliversTheParcel", .file = "courier.pnd", .level = 1, .kit = Armed, .pay = 2500,
     .eraAfter = 1},
    {.label = "EscortSinksTheMugger", .file = "escort.pnd", .kit = Armed, .down = "mugger", .pay = 1200},
    {.label = "EscortLosesTheTourists", .file = "escort.pnd", .down = "client", .keep = "mugger",
     .passes = false},
    // The mugger hunts the guard, who carries no gun and outruns it for the minute.
    {.label = "EscortKeepsTheCarForAMinute", .file = "escort.pnd", .kit = Plating, .pay = 1200, .atLeast = 60},
    {.label = "HoldoutWaitsOutItsClock", .file = "holdout.pnd", .pay = 1500, .atLeast = 15},
    {.label = "HoldoutIsLostByLeaving", .file = "holdout.pnd", .setup = LeaveArea, .passes = false,
     .screenAfter = -1},
    {.label = "NinjapostBuysSocks", .file = "ninjapost.pnd", .node = "ninjaharbor", .pay = 700},
    {.label = "PterowatchWithMissiles", .file = "pterowatch.pnd", .node = "pteronexus", .kit = Missiles,
     .pay = 1000},
    {.label = "PterowatchWithoutMissiles", .file = "pterowatch.pnd", .node = "pteronexus", .passes = false},
    {.label = "ScrapyardSellsTheHold", .file = "scrapyard.pnd", .node = "necropolis",
     .kit = Goods, .setup = SellHold, .pay = 250},
    {.label = "ScrapyardWithAnEmptyHold", .file = "scrapyard.pnd", .passes = false},
    {.label = "ZomsoupLandsAtTheBuffet", .file = "zomsoup.pnd", .node = "zomflats", .pay = 800},
    {.label = "ZomsoupGoesCold", .file = "zomsoup.pnd", .node = "zomflats", .setup = Dawdle, .passes = false,
     .frameMs = 200, .atLeast = 90},
};
// clang-format on

class FirstEraMission : public MissionPlayTest {};

TEST_P(FirstEraMission, PlaysToItsEnd) {
  expectPlayed(GetParam(), play(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Default, FirstEraMission, ::testing::ValuesIn(kFirstEra), missionCaseName);

}  // namespace
