// The missions of the second to fourth era played to their ends in the real main loop on the
// default content, each taken from the mission-control board of a node that offers it once the
// record has completed the missions that open its era (MissionPlayer.h).
// Winning cases are played by a mortal pilot at "easy" in a new game's ship, by input alone once
// the record and the start node are set as a saved game would hold them.
// The failing case is driven to its failure by scripted helpers (less than play): god mode and
// armour, shields and fuel topped up every frame, the ship set over pads and onto open ground and
// its route picked by calls, and the mark downed by a blow of the test.
#include <gtest/gtest.h>

#include "interface/CInterface.h"
#include "tests/support/MissionPlayer.h"

namespace {

constexpr const char* SecondEra = "courier.pnd";
constexpr const char* ThirdEra = "courier.pnd,bonehunt.pnd";
constexpr const char* FourthEra = "courier.pnd,bonehunt.pnd,skyfall.pnd";

// clang-format off
const MissionCase kLaterEras[] = {
    {.label = "BonehuntSinksBonehead", .file = "bonehunt.pnd", .done = SecondEra, .kit = Armed, .down = "bonehead",
     .pay = 5000, .eraAfter = 2},
    // Zombie Flats has no hardware store: the pilot arms at Los Gatos and flies there.
    {.label = "GiftwrapPullsInThePackage", .file = "giftwrap.pnd", .node = "zomflats", .start = "losgatos",
     .done = SecondEra, .kit = Armed, .down = "courier", .pull = "courier", .pay = 900},
    // Ninja Harbor has no weapon store: the pilot arms at Los Gatos and flies there.
    {.label = "NinjaheistPlundersTheMark", .file = "ninjaheist.pnd", .node = "ninjaharbor", .start = "losgatos",
     .done = SecondEra, .kit = Armed, .down = "mark", .pull = "mark", .pay = 2000},
    {.label = "NinjaheistLetsTheWreckSink", .file = "ninjaheist.pnd", .node = "ninjaharbor",
     .done = SecondEra, .down = "mark", .passes = false, .atLeast = 35},
    {.label = "TourOfLosGatos", .file = "tour.pnd", .done = SecondEra, .pay = 3000},
    // The Zafia's hitmen turn on a ship as it comes: the pilot arms at Los Gatos and flies there.
    {.label = "TourOfZafiaAlley", .file = "tour.pnd", .node = "zafiaalley", .start = "losgatos", .done = SecondEra,
     .kit = Armed, .pay = 3000},
    // Skyfall's capital ship outguns a new ship within its guns' reach: the pilot takes the job at
    // Pterodactyl Nexus, whose weapon store stocks torpedoes, and launches them from beyond that reach.
    {.label = "SkyfallSinksTheGlowingShip", .file = "skyfall.pnd", .node = "pteronexus", .done = ThirdEra,
     .kit = Guns | Plating | Torpedoes, .down = "motama",
     .pay = 8000, .atLeast = 40, .eraAfter = 3},
    {.label = "FinaleRollsTheCredits", .file = "finale.pnd", .done = FourthEra, .pay = 10000,
     .screenAfter = msCredits},
};
// clang-format on

class LaterEraMission : public MissionPlayTest {};

TEST_P(LaterEraMission, PlaysToItsEnd) {
  expectPlayed(GetParam(), play(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Default, LaterEraMission, ::testing::ValuesIn(kLaterEras), missionCaseName);

}  // namespace
