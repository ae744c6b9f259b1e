/*
 * Books, once a frame, each watched ship's loss of shields and armour to the player or to the
 * rest, and records whether it went down or left first. frame() moves the clock, notes held fire
 * keys and collects the player's shot positions. It then drops watches whose slot no longer holds
 * the same live ship, and walks slots from 1 up to start new watches or book losses. pilotFiring
 * reads the clock and the shot lists that frame() has just set. Each open entry points into seen
 * by index, and seen is only appended to.
 */
#include "tests/support/KillLedger.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <sstream>

#include "engine/GameGlobals.h"
#include "ships/CShip.h"
#include "sprites/SpriteMod.h"
#include "tests/ships/FlightFixture.h"
#include "tests/support/InputPilot.h"

namespace {

// The sprite kinds that hurt a ship: by hitting it, or by the splash they burst into.
constexpr Long HitKinds[] = {skLaserShot, skRocket,   skPhotonShot, skMissile,    skTorpedo,  skPanelShot,
                             skShortShot, skBeamShot, skHarpBolt,   skHarpBoltB,  skMissileB, skTorpedoB,
                             skNeuBolt,   skNeuBoltB, skPanelShotB, skTurretBolt, skRedFlare, skOrb,
                             skSpinShot,  skNeuShot,  skNeuShotB};
bool hits(Long kind) {
  return std::find(std::begin(HitKinds), std::end(HitKinds), kind) != std::end(HitKinds);
}

// Negatives count as zero: shields 0 and armour falling from 30 to -50 is a loss of 30.
Single health(const CShip& s) {
  return std::max(s.Shields, 0.0f) + std::max(s.Armor, 0.0f);
}

}  // namespace

std::string KillLedger::Ship::describe() const {
  std::ostringstream o;
  o << "ship " << slot << " \"" << tag << "\" unit " << unit << ": ";
  if (downed)
    o << "downed, the downing blow by "
      << (by == 0 ? std::string("the player") : "ship " + std::to_string(by));
  else
    o << (gone ? "left the map" : "still up");
  o << "; " << std::lround(100 * pilotShare()) << "% of its damage (" << pilot << " of " << pilot + others
    << ") by the player's shots";
  return o.str();
}

bool KillLedger::pilotFiring(const CShip& s) const {
  // Fire held at clock 3.0 still counts at 4.0, but not after.
  if (clock - firedAt <= FireMemory) return true;
  auto near = [&](const std::vector<std::pair<Single, Single>>& at) {
    return std::any_of(at.begin(), at.end(),
                       [&](const auto& p) { return std::hypot(p.first - s.x, p.second - s.y) < ShotReach; });
  };
  return near(shots) || near(shotsBefore);
}

void KillLedger::frame() {
  clock += FrameTime;
  if (!Ships.empty() && Ships[0] && (Ships[0]->keyPrimary || Ships[0]->keySecondary)) firedAt = clock;
  // The last frame's points move aside before this frame's are gathered, so a shot near in either
  // frame counts.
  shotsBefore = std::move(shots);
  shots.clear();
  for (const CSprite& p : Sprites)
    if (p.Exists && p.Owner == 0 && hits(p.sType)) shots.emplace_back(p.getPos().x, p.getPos().z);

  // Ships that left their slot since the last frame; one that did before it was downed is gone.
  for (auto o = open.begin(); o != open.end();) {
    const auto slot = static_cast<size_t>(o->slot);
    const CShip* now = slot < Ships.size() ? Ships[slot].get() : nullptr;
    // erase returns the next iterator, so the loop advances only when the watch is kept.
    if (now == o->ship && now->Exists) {
      ++o;
      continue;
    }
    if (!seen[o->entry].downed) seen[o->entry].gone = true;
    o = open.erase(o);
  }
  for (size_t i = 1; i < Ships.size(); ++i) {
    CShip* s = Ships[i].get();
    if (!s || !s->Exists) continue;
    auto o = std::find_if(open.begin(), open.end(), [&](const Open& w) { return w.ship == s; });
    if (o == open.end()) {
      if (!watched(*s)) continue;
      Ship w;
      w.tag = s->getTag();
      w.slot = static_cast<Integer>(i);
      w.unit = s->getAIType();
      w.downed = InputPilot::down(*s);  // already down when first seen: nobody's kill
      seen.push_back(w);
      // Health is set when the ship is first seen, so damage taken before then is never booked.
      open.push_back(Open{w.slot, s, seen.size() - 1, health(*s)});
      continue;
    }
    Ship& w = seen[o->entry];
    if (w.downed) continue;  // a wreck's later blows are nobody's kill
    const Single now = health(*s);
    const Integer turnedOn = CShipFlightProbe::pilot(*s).JobTarget;
    // Health going from 300 to 220 while the ship is turned on slot 0 and the player is firing
    // books 80 to pilot.
    if (now < o->health) (turnedOn == 0 && pilotFiring(*s) ? w.pilot : w.others) += o->health - now;
    o->health = now;
    if (!InputPilot::down(*s)) continue;
    w.downed = true;
    w.by = turnedOn;
  }
}
