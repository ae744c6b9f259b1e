#include "tests/support/InputPilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <sstream>

#include "campaign/CPlayer.h"
#include "campaign/CTalkControl.h"
#include "campaign/CWorld.h"
#include "engine/GameGlobals.h"
#include "game/frmMain.h"
#include "interface/CInterface.h"
#include "levels/CMap.h"
#include "levels/CStructDef.h"
#include "platform/Window.h"
#include "ships/CCharacter.h"
#include "ships/CShip.h"
#include "ships/CShipDef.h"

// The interface's own view of what its screens show: the stock of the store that is open, the
// row picked in it, and the status/warp overlay's animation. Read only.
class CInterfaceProbe {
 public:
  static bool partInStock(const CInterface& g, Integer id) {
    return id >= 0 && id < static_cast<Integer>(g.partsInStock.size()) && g.partsInStock[static_cast<size_t>(id)];
  }
  static Integer weaponStock(const CInterface& g, Integer k) {
    return k >= 0 && k < static_cast<Integer>(g.weaponStock.size()) ? g.weaponStock[static_cast<size_t>(k)]
                                                                      : Integer(-1);
  }
  static Integer weaponStockSlots(const CInterface& g) { return static_cast<Integer>(g.weaponStock.size()); }
  static Integer partSlots(const CInterface& g) { return static_cast<Integer>(g.partsInStock.size()); }
  static Long partEnergy(const CInterface& g, Integer id) {
    return id >= 0 && id < CInterface::StoreItemSlots ? g.storeItems[static_cast<size_t>(id)].value : Long{0};
  }
  static Integer selItem(const CInterface& g) { return g.selItem; }
  static Single overlayFrame(const CInterface& g) { return g.overlayFrame; }
  static bool overlayIsStatus(const CInterface& g) { return g.overlayIsStatus; }
  // The ship whose offer of a job the open talk box shows (the talk key takes it), -1 none.
  static Integer jobOffer(const CInterface& g) {
    return g.getTalkBox() && g.talkConfirm && g.talkKind == talkGiveMission ? g.talkShip : Integer{-1};
  }
};

namespace {

using namespace pilot_keys;

// How fast and how far the shots of a mount's gun go (MountType): every gun leaves at 2500, but
// plasma steps three times a frame and the vulcan and beam five, so their shots cover that many
// times the distance; a laser and plasma shot lives 2 s, a vulcan's 0.4 s.
// A shot leaves up to `spread` of its speed off the line, each way.
struct Gun {
  Single speed, reach, spread;
};
Gun gunOf(Long mountType) {
  switch (mountType) {
    case 2: return {7500, 15000, 0.05f};   // plasma
    case 3: return {12500, 5000, 0.09f};   // vulcan
    case 4: return {12500, 25000, 0.05f};  // beam
    default: return {2500, 5000, 0.05f};   // laser, and what the pilot does not buy
  }
}
// The gun on the ship's first armed mount.
Gun shipGun(const CShip& s) {
  for (Integer m = 0; m <= std::min<Integer>(s.getTotalMounts(), CShip::MountSlots - 1); ++m)
    if (s.getMount(m) >= 0) return gunOf(s.getMount(m));
  return gunOf(-1);
}
constexpr Single Standoff = 400;    // the distance the pilot keeps from what it fights
// How far the ship keeps from a structure's box: its size across and a little more.
Single clearance(const CShip& s) { return (s.getWidth() + s.getDepth()) / 2 + 60; }
constexpr Integer TorpedoWeapon = 1;   // SecondaryType of the torpedo
constexpr Single CapitalReach = 5000;  // a capital ship's guns fire at what is nearer
constexpr Single TorpedoRange = 9000;  // a torpedo (about 1050 a second for 15 s) reaches a ship coming on
constexpr Single FlightHeight = 0;  // the middle of the flight band (-111..111)
constexpr Single PadHeight = -100;  // just above the band's bottom, over a pad

CShip& me() { return *Ships[0]; }
CInterface& gi() { return *GameInterface; }
GameWindow& window() { return frmMain.window(); }

CShip* shipAt(Integer i) {
  if (i < 0 || static_cast<size_t>(i) >= Ships.size()) return nullptr;
  return Ships[static_cast<size_t>(i)].get();
}

Single dist2(Single ax, Single ay, Single bx, Single by) {
  return static_cast<Single>(std::hypot(ax - bx, ay - by));
}

// The store frame's corner (the stores, mission control, plunder and trading screens share it).
Single frameX() { return (ScreenWidth - 500) / 2.0f; }
Single frameY() { return (ScreenHeight - 360) / 2.0f; }

bool overlayOpen() { return CInterfaceProbe::overlayFrame(gi()) != 0; }

}  // namespace

bool InputPilot::mapOpen() { return overlayOpen(); }

// ---- per frame -------------------------------------------------------------------------------

void InputPilot::frame() {
  ++frameCount;
  clock += FrameTime;
  // The guns are held only by a fight of the last frame: any other task lets them go.
  if (!fought) {
    hold(Attack, false);
    hold(Secondary, false);
  }
  fought = false;
  static const long every = [] {
    const char* t = std::getenv("QV_PILOT_TRACE");
    return t ? std::atol(t) : 0L;
  }();
  if (every > 0 && frameCount % every == 0) std::fprintf(stderr, "%s\n", describe().c_str());
}

std::string InputPilot::describe() const {
  std::ostringstream o;
  const CShip& s = me();
  o << "pilot at frame " << frameCount << " (" << FrameTime * 1000 << " ms): ship at " << s.x << "," << s.y << "," << s.e << " heading " << s.r
    << " pitch " << s.Pitch << " speed " << s.Speed << " moving " << s.xM << "," << s.yM << " armour " << s.Armor
    << " shields " << s.Shields << " warp " << s.getRealWarp() << " landing " << s.LandingFrame << " tractor "
    << s.TractorFrame << " target " << s.SecondaryTarget << "; screen " << gi().Window << " action "
    << gi().iAction << " pointer " << PointerX << "," << PointerY << " overlay "
    << CInterfaceProbe::overlayFrame(gi()) << "; keys held:";
  for (const auto& [action, down] : keys)
    if (down) o << " " << action;
  Integer near = -1;
  Single nearest = 1e30f;
  for (size_t i = 1; i < Ships.size(); ++i) {
    const CShip* t = Ships[i].get();
    if (!t || !t->Exists) continue;
    const Single d = dist2(s.x, s.y, t->x, t->y);
    if (d < nearest) nearest = d, near = static_cast<Integer>(i);
  }
  if (near >= 0)
    o << "; nearest ship " << near << " \"" << Ships[near]->getTag() << "\" unit " << Ships[near]->getUnitType()
      << " at " << nearest;
  if (const CShip* t = shipAt(s.SecondaryTarget))
    o << "; target at " << t->x << "," << t->y << " moving " << t->xM << "," << t->yM << " armour "
      << t->Armor;
  if (World)
    o << "; node " << World->getCurrentPath() << " dest " << World->DestNode << " route " << World->getRouteLast();
  return o.str();
}

// ---- keys and buttons --------------------------------------------------------------------------

void InputPilot::hold(Integer action, bool down) {
  bool& h = keys[action];
  if (h == down) return;
  // Thrust, brake and the trick keys pressed again within a tenth of a second of their release
  // are a double tap (a boost, a flip, a roll): the pilot leaves a longer gap.
  const bool tapKey = action == Thrust || action == Brake || action == TrickLeft || action == TrickRight;
  if (down && tapKey && clock - released[action] < 0.25) return;
  if (!down) released[action] = clock;
  h = down;
  const Integer code = Player->getCharKey(action);
  if (down) window().postKeyDown(code);
  else window().postKeyUp(code);
}

bool InputPilot::held(Integer action) const {
  const auto k = keys.find(action);
  return k != keys.end() && k->second;
}

void InputPilot::tap(Integer action) {
  if (held(action)) return;
  const Integer code = Player->getCharKey(action);
  window().postKeyDown(code);
  window().postKeyUp(code);
  if (action == PrevTarget || action == NextTarget) ++counts.targetPresses;
}

void InputPilot::releaseAll() {
  for (auto& [action, down] : keys)
    if (down) {
      window().postKeyUp(Player->getCharKey(action));
      down = false;
    }
  holdButton(false);
  if (hand.step == Hand::Step::Pressed) window().postMouseUp(1, PointerX, PointerY);
  hand = Hand{};
}

void InputPilot::holdButton(bool down) {
  if (buttonDown == down) return;
  buttonDown = down;
  if (down) window().postMouseDown(1, PointerX, PointerY);
  else window().postMouseUp(1, PointerX, PointerY);
}

// ---- the pointer -------------------------------------------------------------------------------

bool InputPilot::pointAt(Single x, Single y) {
  x = std::clamp(x, 0.0f, static_cast<Single>(ScreenWidth));
  y = std::clamp(y, 0.0f, static_cast<Single>(ScreenHeight));
  if (std::fabs(PointerX - x) <= 1 && std::fabs(PointerY - y) <= 1) return true;
  // A motion reaches the pointer two frames after it is posted: one at a time.
  if (++hand.wait < 3) return false;
  hand.wait = 0;
  const Single dx = std::round(x - PointerX), dy = std::round(y - PointerY);
  if (dx != 0 || dy != 0) window().postMouseMotion(dx, dy);
  return false;
}

bool InputPilot::click(Single x, Single y, int holdFrames) {
  if (hand.step == Hand::Step::Idle || hand.x != x || hand.y != y) {
    if (hand.step == Hand::Step::Pressed) window().postMouseUp(1, PointerX, PointerY);
    hand = Hand{Hand::Step::Moving, x, y, 3, holdFrames};
  }
  if (hand.step == Hand::Step::Moving) {
    if (!pointAt(x, y)) return false;
    window().postMouseDown(1, PointerX, PointerY);
    hand.step = Hand::Step::Pressed;
    hand.wait = 0;
    return false;
  }
  if (++hand.wait < hand.holdFrames) return false;
  window().postMouseUp(1, PointerX, PointerY);
  hand = Hand{};
  ++counts.clicks;
  return true;
}

void InputPilot::cancelClick() {
  if (hand.step == Hand::Step::Pressed) window().postMouseUp(1, PointerX, PointerY);
  hand = Hand{};
}

// ---- flying ----------------------------------------------------------------------------------

Single InputPilot::turnTo(const CShip& s, Single x, Single y) {
  const double wanted = std::atan2(-(y - s.y), x - s.x) + 1.57;
  return static_cast<Single>(std::remainder(wanted - s.r, 6.283185307179586));
}

void InputPilot::steer(Single dx, Single dy) {
  // The mouse steers only while no screen holds it; the game reads whole pixels.
  if (gi().hasMouse()) return;
  dx = std::round(dx);
  dy = std::round(dy);
  if (dx == 0 && dy == 0) return;
  window().postMouseMotion(dx, dy);
  ++counts.steerFrames;
}

void InputPilot::keepSpeed(Single wanted) {
  const Single v = me().Speed;
  hold(Thrust, v < wanted - 15);
  hold(Brake, v > wanted + 15);
}

void InputPilot::wayPoint(Single& x, Single& y, Single e) const {
  const CShip& s = me();
  const Single margin = clearance(s);
  const Single d = dist2(s.x, s.y, x, y);
  if (d < 1 || !CurMap) return;
  const Single reach = std::min(d, 2500.0f);
  // Whether the ground point lies in the structure's box grown by `grow`.
  auto inside = [](Integer i, Single px, Single py, Single grow) {
    const D3DVECTOR L = CurMap->getStructLBounds(i), U = CurMap->getStructUBounds(i);
    return L.x - grow < px && px < U.x + grow && L.z - grow < py && py < U.z + grow;
  };
  // The first point of the straight way from the ship toward (tx, ty), within `upTo`, in the box.
  auto blockedAt = [&](Integer i, Single tx, Single ty, Single upTo, Single grow) {
    const Single len = std::max(dist2(s.x, s.y, tx, ty), 1.0f);
    const Single ux = (tx - s.x) / len, uy = (ty - s.y) / len;
    for (Single t = 0; t < std::min(upTo, len); t += 40)
      if (inside(i, s.x + ux * t, s.y + uy * t, grow)) return t;
    return -1.0f;
  };
  auto inBand = [&](Integer i) {
    // A ship touches a box only within its own half height; a pad (most lie below the flight
    // band, some on a roof) is in the way unless it is the one made for.
    if (CurMap->getStructDef(i) < 0) return false;
    if (CurMap->getStructType(i) == structLanding && inside(i, x, y, 0)) return false;
    const D3DVECTOR L = CurMap->getStructLBounds(i), U = CurMap->getStructUBounds(i);
    return L.y - 40 < e && e < U.y + 40;
  };
  // The first structure box (grown by the margin) that the straight way at height e runs into.
  Integer hit = -1;
  Single hitAt = reach;
  for (Integer i = 0; i < MapSlots; ++i) {
    if (!inBand(i)) continue;
    // A box the point it makes for is within the margin of counts by its own walls (a wreck
    // fallen beside a building is reached along them); one the ship is already within the
    // margin of, by the ship's own half size (it grazes a corner otherwise).
    const Single grow = inside(i, x, y, margin)        ? 20.0f
                        : inside(i, s.x, s.y, margin) ? (s.getWidth() + s.getDepth()) / 4 + 20
                                                      : margin;
    const Single t = blockedAt(i, x, y, hitAt, grow);
    if (t >= 0 && t < hitAt) hit = i, hitAt = t;
  }
  if (hit < 0) return;
  if (std::getenv("QV_PILOT_TRACE")) {
    const D3DVECTOR L = CurMap->getStructLBounds(hit), U = CurMap->getStructUBounds(hit);
    std::fprintf(stderr, "way to %g,%g blocked by %d type %ld at %g: %g,%g,%g - %g,%g,%g\n", x, y, hit,
                 static_cast<long>(CurMap->getStructType(hit)), hitAt, L.x, L.y, L.z, U.x, U.y, U.z);
  }
  // Round it by the corner (grown a little more) that makes the shorter way to the point, among
  // those the ship reaches without crossing the box.
  const D3DVECTOR L = CurMap->getStructLBounds(hit), U = CurMap->getStructUBounds(hit);
  const Single g = margin + 80;
  const Single cx[4] = {L.x - g, L.x - g, U.x + g, U.x + g}, cy[4] = {L.z - g, U.z + g, L.z - g, U.z + g};
  Single best = 1e30f;
  Single bx = x, by = y;
  for (int k = 0; k < 4; ++k) {
    const bool crosses = blockedAt(hit, cx[k], cy[k], 1e30f, 20) >= 0;
    const Single way = dist2(s.x, s.y, cx[k], cy[k]) + dist2(cx[k], cy[k], x, y) + (crosses ? 1e6f : 0.0f);
    if (way < best) best = way, bx = cx[k], by = cy[k];
  }
  x = bx;
  y = by;
}

void InputPilot::flyTo(Single x, Single y, Single e, Single speed) {
  const CShip& s = me();
  Single wx = x, wy = y;
  wayPoint(wx, wy, s.e);
  const Single turn = turnTo(s, wx, wy);
  const Single dx = std::clamp(turn * 60.0f, -20.0f, 20.0f);
  // The nose is pitched toward the slope that closes the height (a negative pitch climbs).
  const Single slope = -std::clamp((e - s.e) * 0.003f, -0.25f, 0.25f);
  const Single climb = std::clamp((s.Pitch - slope) * 100.0f, -20.0f, 20.0f);
  steer(dx, -climb);
  // Slower in a tight turn, so that the turn stays inside what the ship can fly.
  const Single wanted = std::fabs(turn) > 0.8f ? std::min(speed, 200.0f) : speed;
  keepSpeed(wanted);
}

void InputPilot::stop() {
  hold(Thrust, false);
  hold(Brake, me().Speed > 0);
}

bool InputPilot::landOn(Integer pad) {
  CShip& s = me();
  if (pad != landPad) {
    landPad = pad;
    landStart = frameCount;
    landHolding = false;
  }
  if (gi().Window != msNone) {  // the pad's store, or the mission's wait
    hold(Action, false);
    hold(Brake, false);
    if (landHolding) ++counts.landings;
    landHolding = false;
    landPad = -1;
    return true;
  }
  if (landHolding && s.LandingFrame > 1000) {  // a pad with nothing to open
    hold(Action, false);
    ++counts.landings;
    landHolding = false;
    landPad = -1;
    return true;
  }
  const D3DVECTOR p = CurMap->getStructPos(pad);
  const Single d = dist2(s.x, s.y, p.x, p.z);
  const bool overPad = CurMap->checkLand(s.x, s.y, s.e) == pad;
  if (s.LandingFrame > 0 && s.LandingFrame < 1000) {  // setting down: keep the key held
    hold(Thrust, false);
    hold(Brake, false);
    hold(Action, true);
    return false;
  }
  // Near the middle, or stopped anywhere over the deck (a wide pad, a ship in the way).
  if (overPad && gi().iAction == pilot_offer::Land && (d < 120 || s.Speed < 40)) {
    hold(Thrust, false);
    hold(Brake, s.Speed > 0);
    hold(Action, true);
    landHolding = true;
    return false;
  }
  if (landHolding && s.LandingFrame <= 0) hold(Action, false);  // "land" went away before the key took
  landHolding = false;
  if (s.LandingFrame > 1000) {  // still on the pad of the last screen: off it first
    hold(Action, false);
    takeOff();
    return false;
  }
  hold(Action, false);
  // A blow that pushed the ship below the deck leaves it under the pad, where the deck stops the
  // climb: out from under it first, at the height it is at.
  const D3DVECTOR L = CurMap->getStructLBounds(pad), U = CurMap->getStructUBounds(pad);
  const Single m = clearance(s);
  if (s.e < U.y && L.x - m < s.x && s.x < U.x + m && L.z - m < s.y && s.y < U.z + m) {
    const Single len = std::max(d, 1.0f), out = (U.x - L.x + U.z - L.z) / 2 + 2 * m;
    flyTo(p.x + (s.x - p.x) / len * out, p.z + (s.y - p.z) / len * out, s.e, 200);
    return false;
  }
  // Slow down on the way in: "land" is offered only below 150.
  const Single speed = std::clamp(d * 0.6f - 20, 40.0f, 600.0f);
  flyTo(p.x, p.z, PadHeight, speed);
  return false;
}

bool InputPilot::takeOff() {
  CShip& s = me();
  const bool onPad = CurMap->checkLand(s.x, s.y, s.e) >= 0;
  if (!onPad && s.LandingFrame <= 0) return true;
  hold(Action, false);
  cruise();
  return false;
}

void InputPilot::cruise() {
  const CShip& s = me();
  const Single ax = s.x + 1500 * std::cos(s.r - 1.57f), ay = s.y - 1500 * std::sin(s.r - 1.57f);
  flyTo(ax, ay, FlightHeight, 400);
}

bool InputPilot::pull(Integer ship) {
  CShip& s = me();
  const CShip* w = shipAt(ship);
  if (gi().Window == msPlunder || gi().Window == msWaitForASec) {
    hold(Action, false);
    return true;
  }
  if (!w || !w->Exists) {
    hold(Action, false);
    return false;
  }
  if (s.TractorFrame > 0 && s.TractorFrame < 1000) {  // the beam has it: hold on
    hold(Action, true);
    stop();
    return false;
  }
  if (gi().iAction == pilot_offer::Tractor && s.getTractorTarg() == ship) {
    hold(Thrust, false);
    hold(Brake, false);
    hold(Action, true);
    return false;
  }
  hold(Action, false);
  // Over the wreck, a little higher, drifting with it; near it with the nose off it, slow enough
  // to turn inside the circle the beam reaches (90 each way), rather than round it.
  const Single d = dist2(s.x, s.y, w->x, w->y);
  const Single closing = std::hypot(w->xM, w->yM);
  const Single ax = w->x + w->xM * 0.3f, ay = w->y + w->yM * 0.3f;
  Single speed = std::clamp(d * 0.8f + closing, 30.0f, 600.0f);
  if (d < 500 && std::fabs(turnTo(s, ax, ay)) > 0.5f) speed = std::min(speed, closing + 40);
  flyTo(ax, ay, std::max(w->e + 60, -60.0f), speed);
  return false;
}

// ---- travel ----------------------------------------------------------------------------------

std::vector<Integer> InputPilot::wayTo(Integer goal) const {
  const CWorld& world = *World;
  const Integer from = world.CurrentNode, last = world.getTotalNodes();
  if (goal < 0 || goal > last || from < 0) return {};
  auto shown = [&](Integer n) {
    return world.getNodeVisible(n) > 0 || (!world.getGoalPath().empty() && world.getNodePath(n) == world.getGoalPath());
  };
  // Breadth first from the current node, over the shown nodes or over all of them.
  auto shortest = [&](bool shownOnly) {
    std::vector<Integer> back(static_cast<size_t>(last + 1), -2), way;
    std::deque<Integer> todo{from};
    back[static_cast<size_t>(from)] = -1;
    while (!todo.empty()) {
      const Integer n = todo.front();
      todo.pop_front();
      for (Integer m = 0; m <= last; ++m)
        if (back[static_cast<size_t>(m)] == -2 && (!shownOnly || shown(m)) && world.isLinkOpen(n, m)) {
          back[static_cast<size_t>(m)] = n;
          todo.push_back(m);
        }
    }
    if (back[static_cast<size_t>(goal)] == -2) return way;
    for (Integer n = goal; n != from; n = back[static_cast<size_t>(n)]) way.insert(way.begin(), n);
    return way;
  };
  std::vector<Integer> way = shortest(true);
  if (!way.empty()) return way;
  // The goal beyond what the map shows: the way as far as it shows, planned on from its end.
  for (Integer n : shortest(false)) {
    if (!shown(n)) break;
    way.push_back(n);
  }
  return way;
}

bool InputPilot::planRoute(Integer goal) {
  CWorld& world = *World;
  const bool open = overlayOpen() && !CInterfaceProbe::overlayIsStatus(gi());
  if (open && CInterfaceProbe::overlayFrame(gi()) == 1.0f && route.empty()) route = wayTo(goal);
  auto holds = [&] {
    if (route.empty() || world.DestNode != route[0] ||
        world.getRouteLast() != static_cast<Integer>(route.size()) - 1)
      return false;
    for (size_t k = 0; k < route.size(); ++k)
      if (world.getRouteNode(static_cast<Integer>(k)) != route[k]) return false;
    return true;
  };
  if (!open && world.DestNode >= 0 && !route.empty() && holds()) {
    cancelClick();
    return true;
  }
  if (open && holds()) {
    cancelClick();
    // Closing: one press reverses the overlay; wait for it to finish.
    if (CInterfaceProbe::overlayFrame(gi()) == 1.0f && ++mapFrames % 10 == 1) tap(WarpMap);
    return false;
  }
  if (!open) {
    hold(Thrust, false);
    hold(Action, false);
    if (gi().Window == msNone && !gi().hasMouse() && ++mapFrames % 10 == 1) tap(WarpMap);
    route.clear();
    return false;
  }
  if (CInterfaceProbe::overlayFrame(gi()) != 1.0f) return false;  // still opening
  if (route.empty()) return false;                                 // no way there
  // The first hop the planned route does not hold yet.
  size_t k = 0;
  while (k < route.size() && world.getRouteLast() >= static_cast<Integer>(k) &&
         world.getRouteNode(static_cast<Integer>(k)) == route[k] && world.DestNode == route[0])
    ++k;
  if (k >= route.size()) k = route.size() - 1;  // hops beyond it: a click on its end cuts them
  const Integer n = route[k];
  const Single sx = world.getNodeX(n) - world.ScrollX, sy = world.getNodeY(n) - world.ScrollY;
  // The map scrolls while the pointer stands within 50 pixels of an edge, so a click aims at the
  // part of the node's box (32 pixels each way) that lies clear of that band; a node with none
  // clear is brought in by pointing into the band on its side.
  const Single band = 52, reach = 30;
  const Single cx = std::clamp(sx, band + 4, world.w - band - 4), cy = std::clamp(sy, band + 4, world.h - band - 4);
  if (std::fabs(cx - sx) > reach || std::fabs(cy - sy) > reach) {
    if (hand.step != Hand::Step::Idle) cancelClick();  // an idle hand keeps the pace of its motions
    pointAt(sx < cx - reach ? 20 : sx > cx + reach ? world.w - 20 : cx,
            sy < cy - reach ? 20 : sy > cy + reach ? world.h - 20 : cy);
    return false;
  }
  // A pointer left in the edge band goes on scrolling the map, and the node with it: the pointer
  // leaves the band before it aims, so that the node stands still under the click.
  if (hand.step == Hand::Step::Idle &&
      (PointerX < band || PointerX > world.w - band || PointerY < band || PointerY > world.h - band)) {
    pointAt(world.w / 2, world.h / 2);
    return false;
  }
  // The map takes a click from a button held over the node while it draws.
  click(std::round(cx), std::round(cy), 3);
  return false;
}

bool InputPilot::hyperspace() {
  CShip& s = me();
  const Single w = s.getRealWarp();
  if (w >= 10) {  // past the point of no return (or arriving): the key may go
    hold(Action, false);
    return true;
  }
  if (w > 0) {  // lining up and climbing: keep holding
    hold(Thrust, false);
    hold(Action, true);
    return false;
  }
  if (gi().iAction == pilot_offer::Hyperspace && !gi().hasMouse()) {
    hold(Thrust, false);
    hold(Brake, false);
    hold(Action, true);
    return false;
  }
  hold(Action, false);
  // Off the pads and away from wrecks: on along the heading.
  cruise();
  return false;
}

// ---- fighting --------------------------------------------------------------------------------

bool InputPilot::down(const CShip& s) { return s.Armor < 0 || s.getDeathThroes() > 0; }

bool InputPilot::target(Integer ship) {
  CShip& s = me();
  if (s.SecondaryTarget == ship) return true;
  // The target keys step through Ships in index order (next up, previous down): the shorter way.
  if (frameCount % 3 != 0) return false;
  const Integer n = static_cast<Integer>(Ships.size());
  const Integer from = s.SecondaryTarget < 0 ? 0 : s.SecondaryTarget;
  const Integer up = static_cast<Integer>(((ship - from) % n + n) % n);
  tap(up <= n - up ? NextTarget : PrevTarget);
  return false;
}

bool InputPilot::bystanderInLine(Integer target) const {
  const CShip& s = me();
  // A shot fired now flies along the nose for 2 s, climbing by -Pitch per unit and spreading a
  // little; a ship comes into its way where the two pass close at any moment of its flight, on its
  // present course or one it turns to meanwhile (up to Veer units a second off it).
  constexpr Single Veer = 300;
  const Single ux = std::cos(s.r - 1.57f), uy = -std::sin(s.r - 1.57f);
  const Gun gun = shipGun(s);
  const Single life = gun.reach / gun.speed;
  for (size_t i = 1; i < Ships.size(); ++i) {
    CShip* o = Ships[i].get();
    // A ship lining up to warp out, or just arrived, is still there to be hit.
    if (!o || !o->Exists || static_cast<Integer>(i) == target || down(*o)) continue;
    if (o->checkAIHostile(0)) continue;  // already at war with us
    if (dist2(s.x, s.y, o->x, o->y) > gun.reach + 1000) continue;
    // Close ahead, a ship can cross the nose faster than any course foretells.
    const Single ox = o->x - s.x, oy = o->y - s.y, od = std::hypot(ox, oy);
    if (od < 800 && ox * ux + oy * uy > 0.5f * od) return true;
    const Single size = (o->getWidth() + o->getDepth()) / 4 + 100;
    for (Single t = 0; t <= life; t += std::min(0.05f, 150 / gun.speed)) {
      const Single along = gun.speed * t;
      const Single dx = o->x + o->xM * t - (s.x + ux * along), dy = o->y + o->yM * t - (s.y + uy * along);
      const Single de = o->e + o->eM * t - (s.e - s.Pitch * along);
      const Single near = size + gun.spread * along + Veer * t;
      if (std::fabs(dx) < near && std::fabs(dy) < near && std::fabs(de) < near && std::hypot(dx, dy) < near)
        return true;
    }
  }
  return false;
}

bool InputPilot::bystanderNear(Integer target, Single radius, Single seconds) const {
  const CShip* t = shipAt(target);
  if (!t) return false;
  for (size_t i = 1; i < Ships.size(); ++i) {
    CShip* o = Ships[i].get();
    if (!o || !o->Exists || static_cast<Integer>(i) == target || down(*o)) continue;
    if (o->checkAIHostile(0)) continue;
    for (Single k = 0; k <= seconds; k += 0.1f)
      if (dist2(t->x + t->xM * k, t->y + t->yM * k, o->x + o->xM * k, o->y + o->yM * k) < radius) return true;
  }
  return false;
}

bool InputPilot::attack(Integer ship, bool useRounds) {
  CShip& s = me();
  const CShip* t = shipAt(ship);
  if (!t || !t->Exists || down(*t) || t->getRealWarp() > 0) {
    hold(Attack, false);
    hold(Secondary, false);
    return false;
  }
  fought = true;
  const bool aimed = target(ship);
  const Single d = dist2(s.x, s.y, t->x, t->y);
  // The torpedoes against a capital ship, whatever else is carried.
  const Integer w =
      useRounds ? arm(t->getShipBody() == sbCapital ? TorpedoWeapon : Integer(-1)) : Integer(-1);
  const bool rounds = w >= 0;
  // Torpedoes against a capital ship: launched from beyond the reach of its guns, where it cannot
  // answer; the homing rounds find it. Come nearer, the pilot first gets out of its reach again.
  const bool standOff = w == TorpedoWeapon && rounds && t->getShipBody() == sbCapital;
  if (!standOff || d > CapitalReach + 2500) fleeing = false;
  if (standOff && d < CapitalReach + 600) fleeing = true;
  if (fleeing) {
    hold(Attack, false);
    hold(Secondary, false);
    flyTo(s.x + 2 * (s.x - t->x), s.y + 2 * (s.y - t->y), FlightHeight, static_cast<Single>(s.MaxSpeed));
    return true;
  }
  // Where the shots meet it: its point after the shots' flight, found by two rounds.
  Single tx = t->x, ty = t->y, te = t->e;
  for (int k = 0; k < 2; ++k) {
    const Single flight = dist2(s.x, s.y, tx, ty) / shipGun(s).speed;
    tx = t->x + t->xM * flight;
    ty = t->y + t->yM * flight;
    te = t->e + t->eM * flight;
  }
  const Single turn = turnTo(s, tx, ty);
  const Single dx = std::clamp(turn * 60.0f, -20.0f, 20.0f);
  // The shots climb by -Pitch per unit: the pitch that carries them to its height.
  const Single lead = std::max(dist2(s.x, s.y, tx, ty), 50.0f);
  const Single wantPitch = std::clamp(-(te - s.e) / lead, -0.5f, 0.5f);
  const Single climb = std::clamp((s.Pitch - wantPitch) * 100.0f, -20.0f, 20.0f);
  steer(dx, -climb);
  // Close in fast, then keep a standoff where its unled shots pass us by and ours still land;
  // never ram it. Standing off a capital ship, it holds the torpedoes' distance (backing off
  // where it comes nearer).
  Single wanted = d > Standoff + 500 ? static_cast<Single>(s.MaxSpeed)
                                     : std::max(200.0f, t->Speed + (d - Standoff) * 0.5f);
  if (std::fabs(turn) > 1.2f && d < Standoff + 400) wanted = std::min(wanted, 250.0f);
  if (standOff)
    wanted = std::clamp((d - CapitalReach - 2000) * 0.5f, -static_cast<Single>(s.MaxSpeed),
                        static_cast<Single>(s.MaxSpeed));
  keepSpeed(wanted);
  // Fire when the nose lies on the meeting point within the target's size.
  const Single reach = std::max(60.0f, (t->getWidth() + t->getDepth()) / 2 + 40);
  const bool lined = std::fabs(turn) < std::atan2(reach, lead) && std::fabs(s.Pitch - wantPitch) < 0.08f;
  // No shot while a ship we are not fighting stands in the way or flies at the target's side: a
  // stray hit turns it (and, where the police keep the peace, the police) on us.
  // The line of fire is checked once a frame, and only once a shot or a round would leave.
  int inLine = -1;
  auto lineClear = [&] {
    if (inLine < 0) inLine = bystanderInLine(ship) ? 1 : 0;
    return inLine == 0;
  };
  const Single gunRange = standOff ? shipGun(s).reach * 0.6f : 2200.0f;
  const bool fire = aimed && lined && d < gunRange && lineClear() && !bystanderNear(ship, 500, 0.6f);
  hold(Attack, fire);
  // Guided rounds leave when the nose is roughly on it and near enough, with nobody else within
  // the burst of a missile's shards (32 shards stepping five times a frame reach some 2500
  // around); a torpedo bursts on what it hits.
  const bool near = w == TorpedoWeapon ? d < (standOff ? TorpedoRange : 1500.0f)
                                       : d < 1000 && !bystanderNear(ship, 2500, 2.0f);
  hold(Secondary, aimed && rounds && std::fabs(turn) < 0.3f && near && lineClear());
  if (fire || held(Secondary)) ++counts.shots;
  return true;
}

Integer InputPilot::arm(Integer want) {
  const CShip& s = me();
  auto loaded = [&](Long w) {
    return w >= 0 && w < CShip::SecondarySlots && s.getHasSecondary(static_cast<Integer>(w)) &&
           s.getSecondaryAmmo(static_cast<Integer>(w)) > 0;
  };
  const Long inHand = s.getSecondaryWeapon();
  const Integer back = gi().WeaponSwitchBack;
  if (!loaded(want)) want = loaded(inHand) ? static_cast<Integer>(inHand) : loaded(back) ? back : Integer(-1);
  for (Integer w = 0; w < CShip::SecondarySlots && want < 0; ++w)
    if (loaded(w)) want = w;
  if (want < 0) return -1;
  if (inHand == want) return want;
  hold(Secondary, false);
  // A key reaches the ship two frames after it is posted, and the arc's choice reaches the
  // gunner's hands through his switch: wait for each step to show.
  const Integer arc = gi().getSecondaryGoal();  // -2 while the arc is closed
  if (arc != -2) {
    if (arc != want && clock - weaponTap > 0.3) {
      tap(NextWeapon);
      weaponTap = clock;
    }
    return -1;
  }
  if (s.getSwitchWeapon() != inHand || clock - weaponTap < 1.0) return -1;
  tap(inHand < 0 && back == want ? Secondary : NextWeapon);
  weaponTap = clock;
  return -1;
}

// ---- stores ----------------------------------------------------------------------------------

namespace {
// The stock grid's cell of entry k (the store shows rows Scroll and Scroll + 1), and its buttons.
Single cellX(Integer k) { return frameX() + 20 + 70 * (k % 4) + 32; }
Single cellY(Integer k, Integer scroll) { return frameY() + 50 + 70 * (k / 4 - scroll) + 32; }
Single buyX() { return frameX() + 320 + 72; }
Single buyY() { return frameY() + 200 + 10; }
Single doneX() { return frameX() + 250; }
Single doneY() { return frameY() + 320 + 10; }
Single scrollX() { return frameX() + 160; }
Single scrollUpY() { return frameY() + 40; }
Single scrollDownY() { return frameY() + 200; }
}  // namespace

bool InputPilot::storeRun(Long screen, const std::vector<Integer>& cells) {
  if (gi().Window != screen) {
    if (storeFrames > 0 && gi().Window == msNone) {
      storeFrames = 0;
      cancelClick();
      return true;
    }
    return false;
  }
  if (++storeFrames < 6) return false;  // the screen settles
  if (storeStep >= cells.size()) {
    click(doneX(), doneY());
    return false;
  }
  const Integer k = cells[storeStep];
  if (k < 0) {  // nothing to buy here
    ++storeStep;
    return false;
  }
  switch (storePhase) {
    case 0: {  // the entry's cell, with the grid scrolled to show its row
      const Integer row = k / 4;
      if (row < gi().Scroll) {
        click(scrollX(), scrollUpY());
        return false;
      }
      if (row > gi().Scroll + 1) {
        click(scrollX(), scrollDownY());
        return false;
      }
      if (CInterfaceProbe::selItem(gi()) == k) {
        storePhase = 1;
        return false;
      }
      click(cellX(k), cellY(k, gi().Scroll));
      return false;
    }
    case 1:  // "buy"
      cashBefore = Player->Cash;
      if (click(buyX(), buyY())) {
        storePhase = 2;
        storeWait = 0;
      }
      return false;
    default:  // the sale shows in the cash, or the button was a "can't buy"
      if (Player->Cash < cashBefore) {
        ++buysDone;
        storePhase = 0;
        ++storeStep;
      } else if (++storeWait > 6) {
        storePhase = 0;
        ++storeStep;
      }
      return false;
  }
}

bool InputPilot::buyParts(const std::vector<Integer>& parts) {
  // The grid lists the parts in stock by PartId; one entry per purchase: a mount weapon for each
  // free mount, any other part once.
  std::vector<Integer> cells;
  Integer mounts = 0;
  {
    const CShip& s = me();
    const Integer last = std::min<Integer>(s.getTotalMounts(), CShip::MountSlots - 1);
    for (Integer m = 0; m <= last; ++m) mounts += s.getMount(m) == -1;
  }
  if (gi().Window == msHardware && storeFrames == 0) {
    storeCells.clear();
    storeStep = 0;
    storePhase = 0;
    for (Integer part : parts) {
      Integer k = 0, at = -1;
      for (Integer id = 0; id < CInterfaceProbe::partSlots(gi()); ++id) {
        if (!CInterfaceProbe::partInStock(gi(), id)) continue;
        if (id == part) at = k;
        ++k;
      }
      const bool mountWeapon = part >= 0 && part <= 4;
      const int n = mountWeapon ? mounts : 1;
      if (mountWeapon) mounts = 0;
      for (int i = 0; i < n; ++i) storeCells.push_back(at);
    }
  }
  return storeRun(msHardware, storeCells);
}

bool InputPilot::inStock(Integer part) { return CInterfaceProbe::partInStock(gi(), part); }

Long InputPilot::partEnergy(Integer part) { return CInterfaceProbe::partEnergy(gi(), part); }

bool InputPilot::buyWeapons(const std::vector<std::pair<Integer, int>>& buys) {
  if (gi().Window == msWeaponStore && storeFrames == 0) {
    storeCells.clear();
    storeStep = 0;
    storePhase = 0;
    for (const auto& [id, count] : buys) {
      Integer at = -1;
      for (Integer k = 0; k < CInterfaceProbe::weaponStockSlots(gi()); ++k)
        if (CInterfaceProbe::weaponStock(gi(), k) == id) at = k;
      for (int i = 0; i < count; ++i) storeCells.push_back(at);
    }
  }
  return storeRun(msWeaponStore, storeCells);
}

bool InputPilot::trade(bool buy) {
  const Long w = gi().Window;
  if (w != msPleasantTrading && w != msHyperMart) {
    if (storeFrames > 0 && w == msNone) {
      storeFrames = 0;
      cancelClick();
      return true;
    }
    return false;
  }
  if (++storeFrames < 6) return false;
  const Single x0 = frameX(), y0 = frameY();
  // The first row of each list: (x + 10 .. x + 210) and (x + 260 .. x + 460), from y + 51.
  if (buy && storePhase == 0) {
    cashBefore = Player->Cash;
    if (click(x0 + 110, y0 + 76)) storePhase = 1;
    return false;
  }
  if (!buy && Player->getRscNotEmpty()) {
    click(x0 + 360, y0 + 76);
    return false;
  }
  click(doneX(), doneY());
  return false;
}

bool InputPilot::refit() {
  if (gi().Window != msGasStation) {
    if (storeFrames > 0 && gi().Window == msNone) {
      storeFrames = 0;
      storePhase = 0;
      cancelClick();
      return true;
    }
    return false;
  }
  if (storeFrames == 0) storePhase = 0;
  if (++storeFrames < 6) return false;
  // The gas station's frame is 300 wide: its buttons (200 wide) and "done!" stand on its middle.
  const Single mid = (ScreenWidth - 300) / 2.0f + 150, top = (ScreenHeight - 360) / 2.0f;
  const CShip& s = me();
  if (storePhase == 0) {  // "repair hull", while the hull is short of its top
    if (s.Armor + 0.5f < s.getMaxArmor() && Player->Cash > 0) {
      click(mid, top + 170);
      return false;
    }
    storePhase = 1;
  }
  if (storePhase == 1) {  // "recharge shields" (a recharge of under 10 points is not sold)
    if (s.Shields + 10 < s.getMaxShields() && Player->Cash > 0) {
      click(mid, top + 220);
      return false;
    }
    storePhase = 2;
  }
  if (storePhase == 2) {  // "fuel up": every warp burns 500
    if (s.Fuel < s.getMaxFuel() && Player->Cash > 0) {
      click(mid, top + 120);
      return false;
    }
    storePhase = 3;
  }
  click(mid, top + 330);
  return false;
}

bool InputPilot::plunder() {
  if (gi().Window != msPlunder) {
    if (storeFrames > 0 && gi().Window == msNone) {
      storeFrames = 0;
      tookAll = false;
      cancelClick();
      return true;
    }
    return false;
  }
  if (++storeFrames < 6) return false;
  const Single x0 = frameX(), y0 = frameY();
  if (!tookAll) {
    if (click(x0 + 360, y0 + 120)) tookAll = true;  // "take all"
    return false;
  }
  click(x0 + 360, y0 + 220);  // "done!"
  return false;
}

bool InputPilot::answer(bool ok) {
  return click(ScreenWidth / 2.0f + (ok ? 60 : -60), ScreenHeight / 2.0f + 25);
}

bool InputPilot::talkTo(Integer ship, int presses) {
  if (ship != talkShip) {
    talkShip = ship;
    talkPresses = 0;
    talkFrame = frameCount;
  }
  if (talkPresses >= presses) return true;
  if (!target(ship)) return false;
  // One press opens the box; the next goes out while the box shows (it accepts an offer).
  if (frameCount - talkFrame < 8) return false;
  if (talkPresses > 0 && !gi().getTalkBox()) return false;
  tap(Talk);
  ++talkPresses;
  talkFrame = frameCount;
  return talkPresses >= presses;
}

bool InputPilot::offersJob(Integer ship) { return ship >= 0 && CInterfaceProbe::jobOffer(gi()) == ship; }

bool InputPilot::leaveScreen() {
  if (gi().Window == msNone) {
    cancelClick();
    return true;
  }
  click(doneX(), doneY());
  return false;
}
