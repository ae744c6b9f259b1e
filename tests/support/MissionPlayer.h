// A player of the default missions in the real main loop on the generated content, at "easy" in
// a new game's ship with a new game's cash and what the missions done before paid. A winning case
// is played only through the key bindings and the mouse (InputPilot.h): the pilot buys the kit
// the case names at the stores by their buttons, takes the mission where the game offers it —
// the mission-control board of the node (an era mission) or one of the map's police ships,
// targeted with the target key and talked to twice (the node's map mission; on the way to it,
// talk buys peace from the ships at war with it) — and then plays it by what the screen shows:
// it lands at the pad serving the linked landing, plans a course to the goal node on the world
// map and warps there, shoots down the ships carrying the tags it is told to with its own guns,
// pulls a downed tagged wreck with the tractor, takes all on the plunder screen and sells its
// hold on a trading screen. It never touches the mission interpreter or the ships: it reads what
// the interface shows (directive, linked landing, goal node, result banner) and where things are.
//
// The cases where the mission must fail (passes = false) are driven by scripted helpers that make
// sure it does not win (less than play): the pilot is kept unhurt (god mode; armour, shields and
// fuel topped up every frame), set over pads and onto open ground and routed by calls, a police
// ship is brought in beside it for a map mission, ships named by `keep` cannot sink, and a ship it
// must bring down is brought down by a blow of the test's own.
#pragma once
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "runtime/Numbers.h"
#include "tests/support/GameRunFixture.h"
#include "tests/support/KillLedger.h"

// What one mission case does; the tag strings are lists separated by commas. Tables name the
// fields they set (designated initialisers); the others keep these defaults.
struct MissionCase {
  const char* label = "";  // test name
  const char* file = "";   // the mission file as the board or the police name it: "escort.pnd", "map-tut.pnd"
  const char* node = "losgatos";  // path of the world node where it is taken
  const char* start = "";         // node where the new game's ship starts ("" the mission's node)
  const char* done = "";          // missions completed before ("courier.pnd,..."), besides "tut.pnd"
  Integer level = 0;              // the record's level with the node's faction
  unsigned kit = 0;               // MissionKit flags: bought at the start node's stores first
  const char* down = "";          // tags of ships the player shoots down (the fight may end it)
  const char* pull = "";          // tag of a downed ship to tractor
  const char* keep = "";          // failing cases: tags of ships nobody can sink
  unsigned setup = 0;             // MissionSetup flags
  bool passes = true;             // ends with "mission complete!" (else "mission failed!")
  Long pay = 0;                   // cash the mission pays on its own (kills, loot and sales not counted)
  Long frameMs = 100;             // failing cases: frame time in milliseconds
  Single atLeast = 0;             // game seconds the mission must run (a clock it waits out)
  Integer eraAfter = -1;          // the world's era after the end, -1 unchecked
  Long screenAfter = 0;           // the screen state at the end, -1 unchecked
  Integer difficulty = 1;         // the record's difficulty (1 "easy")
};

// What the player buys before it takes the mission, at the stores of the start node.
enum MissionKit : unsigned {
  Guns = 1,        // the best gun the hardware store stocks for every free mount (plasma, vulcan, laser)
  Plating = 2,     // the best plating the energy left takes ("armor g", "armor x"), filled at the gas station
  Missiles = 4,    // the missile rack at the weapon store ("trigger happy")
  Goods = 8,       // a hold of the cheapest goods at a trading post
  Rounds = 16,     // five more missiles with the rack
  Torpedoes = 32,  // the torpedo launcher and rounds to fill it, at the weapon store (for a capital ship)
  Armed = Guns | Plating | Missiles | Rounds,
};

enum MissionSetup : unsigned {
  SellHold = 4,      // lands at a trading post and sells the whole hold
  LeaveArea = 8,     // warps to a neighbouring node once the mission shows its first directive
  Dawdle = 16,       // never lands at the linked landing
};

// What the run saw, for the test's assertions.
struct MissionRun {
  bool offered = false;                 // the board listed the mission / the police offered it
  bool started = false;                 // mission control ran it
  bool ended = false;                   // it stopped within the frame limit
  Single result = 0;                    // the result banner's clock when it stopped (4 complete, 14 failed)
  Long paid = 0;                        // cash won while it ran, less kills, loot and sales
  Long frames = 0;                      // frames from the start to the end
  Double seconds = 0;                   // game time from the mission's start to its end
  Double totalSeconds = 0;              // game time from the first frame (shopping included)
  std::vector<std::string> directives;  // every directive shown, in order
  std::string problem;                  // why the player could not go on ("" none)
  Integer eraAfter = -1;                // the world's era after the end
  bool recorded = false;                // the record lists the mission as completed
  Long windowAfter = -1;                // the screen state at the end
  Single lowestArmor = -1;              // the pilot's lowest armour from the first frame to the end
  Single lowestShields = -1;            // and its lowest shields
  std::string bought;                   // what the stores sold it, for the report
  Long shots = 0;                       // frames it fired in
  // The tags of the ships the mission's script means to be downed (it spawns them and waits for
  // their downing or asks for their wreck), lower-cased; and those it goes on without only once
  // they are down.
  std::set<std::string> scriptKills, scriptNeeds;
  // Every ship carrying a `down` tag that came while the pilot played: whether it went down, by
  // whose blow, and how much of its damage the pilot's shots dealt (KillLedger.h).
  std::vector<KillLedger::Ship> tagged;
  // The ships the script turned on the player ("makehostile") still flying at the end of the job,
  // neither evacuating nor at peace with the player: "ship 5 "mugger"".
  std::vector<std::string> foesLeft;
};

class MissionPlayTest : public GameRunTest, public ::testing::WithParamInterface<MissionCase> {
 protected:
  // Plays the case from the first frame to the mission's end (or the frame limit).
  MissionRun play(const MissionCase& c);

 private:
  class Pilot;  // the player (MissionPlayer.cpp)
};

// Test names from the labels; a case prints as its file and node.
void PrintTo(const MissionCase& c, std::ostream* os);
std::string missionCaseName(const ::testing::TestParamInfo<MissionCase>& info);
// The common checks of a played case: offered, started, ended with its result, directives shown,
// the pay, the record; in a case won by input, the kill check: the case's `down` tags are ships
// its script means to be downed (every one the script waits for among them), and every ship
// carrying one came, went down, and took more than half of its damage from the pilot's shots; in
// any case, won or lost, no ship the script turned on the player still flies at it when the job ends.
void expectPlayed(const MissionCase& c, const MissionRun& r);
