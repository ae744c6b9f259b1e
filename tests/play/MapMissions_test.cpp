// Every node's map mission played to its end in the real main loop on the default content: a
// police ship of the node, talked to twice, offers and starts it once the campaign has reached
// the node's level; the player brings down the two troublemakers it tags and reports at the
// landing it links (MissionPlayer.h).
// Every case is played by a mortal pilot at "easy" in a new game's ship, by input alone once the
// record and the start node are set as a saved game would hold them.
#include <gtest/gtest.h>

#include "tests/support/MissionPlayer.h"

namespace {

constexpr const char* Era1 = "courier.pnd";
constexpr const char* Era2 = "courier.pnd,bonehunt.pnd";
constexpr const char* Era3 = "courier.pnd,bonehunt.pnd,skyfall.pnd";
constexpr const char* Thugs = "thug1,thug2";

// clang-format off
const MissionCase kMapMissions[] = {
    {.label = "LosGatos", .file = "map-losgatos.pnd", .node = "losgatos", .kit = Armed, .down = Thugs, .pay = 1000},
    {.label = "ZombieFlats", .file = "map-zomflats.pnd", .node = "zomflats", .start = "losgatos", .done = Era1, .kit = Armed, .down = Thugs,
     .pay = 1000},
    {.label = "NinjaHarbor", .file = "map-ninjaharbor.pnd", .node = "ninjaharbor", .start = "losgatos", .done = Era1,
     .kit = Armed, .down = Thugs, .pay = 1000},
    // Freeport's pirates turn on a ship as it comes: the pilot arms at Los Gatos and flies there.
    {.label = "Freeport", .file = "map-freeport.pnd", .node = "freeport", .start = "losgatos", .done = Era1, .kit = Armed, .down = Thugs,
     .pay = 1000},
    {.label = "Necropolis", .file = "map-necropolis.pnd", .node = "necropolis", .done = Era2, .kit = Armed, .down = Thugs,
     .pay = 1000},
    {.label = "ShurikenCity", .file = "map-shuriken.pnd", .node = "shuriken", .done = Era2, .kit = Armed, .down = Thugs,
     .pay = 1000},
    {.label = "Rustbelt", .file = "map-rustbelt.pnd", .node = "rustbelt", .start = "losgatos", .done = Era2, .kit = Armed, .down = Thugs,
     .pay = 1000},
    // Skull Cove has no hardware store: the pilot arms at Los Gatos and flies there.
    {.label = "SkullCove", .file = "map-skullcove.pnd", .node = "skullcove", .start = "losgatos", .done = Era2, .kit = Armed, .down = Thugs,
     .pay = 1000},
    {.label = "PterodactylNexus", .file = "map-pteronexus.pnd", .node = "pteronexus", .done = Era3,
     .kit = Armed, .down = Thugs, .pay = 1000},
    {.label = "CyborgWastes", .file = "map-cyborgbase.pnd", .node = "cyborgbase", .start = "losgatos", .done = Era3, .kit = Armed, .down = Thugs,
     .pay = 1000},
    {.label = "ZafiaAlley", .file = "map-zafiaalley.pnd", .node = "zafiaalley", .start = "losgatos", .done = Era3, .kit = Armed, .down = Thugs,
     .pay = 1000},
};
// clang-format on

class MapMission : public MissionPlayTest {};

TEST_P(MapMission, PlaysToItsEnd) {
  expectPlayed(GetParam(), play(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Default, MapMission, ::testing::ValuesIn(kMapMissions), missionCaseName);

}  // namespace
