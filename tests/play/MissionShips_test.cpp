// The ships a running mission names, in the real main loop on the shipped content: the rich man of
// the Quiet Heist (tag "mark") is a unit that does not flee when a ship turns on him, so he stays
// on the map for the mission when the ship he fights goes down (the pirate brought in beside him,
// or the traffic that drew him first), instead of warping out and leaving the heist with nothing
// to disable. The mission is taken at the Ninja Harbor board (BoardMission.h); the
// pirate is brought in by the map's mission spawner beside him, the ship he fights is downed by a
// blow from the test, and the player's ship, which takes no part, is kept unhurt by god mode
// against the harbour's traffic (less than play).
#include <gtest/gtest.h>

#include <string>

#include "levels/CMap.h"
#include "ships/CShip.h"
#include "sprites/SpriteMod.h"
#include "tests/play/BoardMission.h"

namespace {

class MissionShipsTest : public BoardMissionTest {};

Integer shipTagged(const std::string& tag) {
  for (size_t i = 1; i < Ships.size(); ++i)
    if (Ships[i] && Ships[i]->Exists && Ships[i]->getTag() == tag) return static_cast<Integer>(i);
  return -1;
}

}  // namespace

TEST_F(MissionShipsTest, TheHeistsMarkStaysWhenTheShipHeFoughtGoesDown) {
  // A pirate is brought in beside the mark; once the mark has turned on it, a blow disables the
  // pirate (a wreck still hostile to him: the moment he would flee).
  Integer mark = -1, pirate = -1;
  Double stayed = 0;
  bool downed = false;
  playMission("ninjaharbor", "ninjaheist.pnd", {"courier.pnd"}, [] { CheatGod = true; }, [&] {
    if (mark < 0) mark = shipTagged("mark");
    if (mark < 0) return true;
    CShip& m = *Ships[static_cast<size_t>(mark)];
    if (pirate < 0) {
      if (m.getRealWarp() != 0) return true;  // until he has warped in
      CurMap->MissionSpawn("pirate_poor", "raider", m.x + 500, m.y, -1);
      pirate = shipTagged("raider");
      return pirate >= 0;
    }
    if (!downed) {
      // The harbour's traffic may draw him first (and wear the pirate down): the ship he fights
      // is the one downed.
      const Integer foe = m.SecondaryTarget;
      if (foe > 0 && m.checkAIHostile(foe)) {
        CShip& p = *Ships[static_cast<size_t>(foe)];
        p.Hit(skSplashDamage, -1, D3DVECTOR{0, 1, 0}, 2 * (p.Shields + p.Armor) + 10);
        downed = true;
      }
      return true;
    }
    if (!m.Exists || m.getTag() != "mark" || m.getRealWarp() != 0) return false;
    stayed += FrameTime;
    return stayed < 25;
  });
  CheatGod = false;
  EXPECT_EQ(problem, "");
  ASSERT_GE(mark, 0) << "the heist brought in no mark";
  EXPECT_TRUE(downed) << "the mark never turned on the pirate";
  EXPECT_GE(stayed, 25) << "the mark left (warp " << Ships[static_cast<size_t>(mark)]->getRealWarp() << ", exists "
                        << Ships[static_cast<size_t>(mark)]->Exists << ") after " << stayed << " s";
}
