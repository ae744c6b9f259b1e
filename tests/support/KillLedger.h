// Who brought down the ships a game test watches: once a frame, from the frame hook (after the
// frame), each watched ship's loss of shields and armour since the frame before is booked to the
// player's ship or to the rest, and the ledger notes whether the ship went down (disabled or
// dying) or left first. A kill is the player's when its shots dealt more than half of the damage;
// the downing blow alone says little (a bystander's stray shot may land it, or the police may wear
// a ship down that the player touched last).
//
// A frame's loss is the player's when both hold after the frame:
// - the ship's pilot is turned on the player's ship: a damaging blow turns it on its source, and
//   a frame's shots land after every ship has moved, so after the frame it names the source of the
//   frame's last damaging blow (a frame hit from two sides goes whole to the last one);
// - the player was firing: it held the attack or secondary key within the last FireMemory seconds
//   (a fast shot may leave and hit within one frame), or one of its shots (a sprite it made of a
//   kind that hits) was in the air within ShotReach of the ship after this frame or the one before
//   (a torpedo launched from afar). A ship that hunts the player stays turned on it through a
//   blow without a source (a test's blow, a burst's lingering splash), which is not the player's.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/Numbers.h"

class CShip;

class KillLedger {
 public:
  static constexpr Single ShotReach = 2500;  // ground distance from the ship's centre
  static constexpr double FireMemory = 1.0;  // game seconds

  struct Ship {
    std::string tag;
    Integer slot = -1;    // index in Ships
    Long unit = -1;       // AI type, for a failure's message
    Single pilot = 0;     // shields and armour lost to the player's shots
    Single others = 0;    // and to everything else
    bool downed = false;  // seen disabled or dying
    bool gone = false;    // left Ships (warped out, removed) before it was downed
    // When downed: the ship its pilot was turned on (the downing blow's source), 0 the player.
    Integer by = -1;
    // The player's part of the damage, 0..1 (0 with no damage).
    Single pilotShare() const { return pilot + others > 0 ? pilot / (pilot + others) : 0.0f; }
    // For a failure's message: "ship 5 "mugger" unit 19: downed, the downing blow by ship 3; 40% of
    // its damage (168 of 420) by the player's shots".
    std::string describe() const;
  };

  // Watches every ship (index 1 up) for which `watched` holds, from the first frame it does; its
  // damage is booked until it is down.
  explicit KillLedger(std::function<bool(const CShip&)> watched) : watched(std::move(watched)) {}
  // One frame; call from the frame hook, after the frame, every frame while the ships may be hit.
  void frame();
  // Every ship watched so far, in the order they were first seen.
  const std::vector<Ship>& ships() const { return seen; }

 private:
  struct Open {  // a ship being watched
    Integer slot;
    const CShip* ship;
    size_t entry;   // in seen
    Single health;  // shields and armour after the last frame
  };
  bool pilotFiring(const CShip& s) const;  // the second condition above, for the ship s

  std::function<bool(const CShip&)> watched;
  std::vector<Ship> seen;
  std::vector<Open> open;  // the watched ships still in Ships, downed ones too
  std::vector<std::pair<Single, Single>> shots, shotsBefore;  // ground points of the player's shots
  double clock = 0, firedAt = -1e9;  // game seconds: now, the last frame a fire key was held
};
