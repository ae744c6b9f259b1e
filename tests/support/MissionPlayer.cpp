#include "tests/support/MissionPlayer.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <set>
#include <sstream>

#include "campaign/CMissionControl.h"
#include "campaign/CPlayer.h"
#include "campaign/CWorld.h"
#include "engine/GameGlobals.h"
#include "game/GameMod.h"
#include "game/frmMain.h"
#include "interface/CInterface.h"
#include "levels/CMap.h"
#include "levels/CStructDef.h"
#include "platform/Window.h"
#include "runtime/FileSizes.h"
#include "runtime/Paths.h"
#include "runtime/Strings.h"
#include "ships/CShip.h"
#include "sprites/SpriteMod.h"
#include "tests/ships/FlightFixture.h"
#include "tests/support/FrameScenes.h"
#include "tests/support/InputPilot.h"

namespace {

using namespace pilot_keys;

constexpr Long FrameLimit = 20000;  // frames a case may run before it counts as stuck
constexpr Long ScriptedFrameLimit = 3000;
constexpr Double FightSeconds = 10;  // failing cases: from the first blow at a ship to bringing it down
// Frame times (ms): while the pilot aims or sets down, while it cruises, while nothing is flown.
constexpr uint32_t FineStep = 20, CruiseStep = 35, WaitStep = 60;
constexpr Integer PlasmaPart = 2, VulcanPart = 1, LaserPart = 0, LightPlating = 7, GoodPlating = 8;
// A capital ship's guns fire within 5000 units: a glowing one (hits leave it whole) is kept beyond
// GlowingReach, and no trip to the gas station starts with one (or a tagged capital ship to bring
// down, coming on at 500 a second) nearer than CapitalCalm.
constexpr double GlowingReach = 9000, CapitalCalm = 12000;
constexpr Integer MissileRack = 0, MissileRounds = 10, TorpedoLauncher = 1, TorpedoRounds = 11;
constexpr int TorpedoPacks = 14;  // packs of five bought with the launcher's own five: 75 torpedoes

std::vector<std::string> splitList(const char* s) {
  std::vector<std::string> out;
  std::stringstream in(s ? s : "");
  for (std::string item; std::getline(in, item, ',');)
    if (!item.empty()) out.push_back(item);
  return out;
}

bool isMapMission(const MissionCase& c) { return std::string(c.file).rfind("map-", 0) == 0; }
bool isCop(Long unit) { return unit == 14 || unit == 16 || unit == 17 || unit == 18; }
// A ship on this map, not disabled or dying and not warping.
bool flying(const CShip* s) { return s && s->Exists && s->getRealWarp() == 0 && !InputPilot::down(*s); }

// A police unit of the node's faction, for the failing cases.
const char* policeUnit(Long align) {
  switch (align) {
    case 1: return "ptero_cop";
    case 2: return "zombie_cop";
    case 3: return "ninja_cop";
    default: return "misc_cop";
  }
}

// The script of a mission file (an era's or a map mission), "" when unreadable.
std::string missionScript(const std::string& file) {
  for (const std::string folder : {"era0", "era1", "era2", "era3", "map"}) {
    std::string text;
    if (readWholeFile(resolvePath("\\missions\\" + folder + "\\" + file), text, MaxTextDataBytes) == FileRead::Read) return text;
  }
  return "";
}

// What a mission file pays at most: the largest "payme" of its script (0 none or unreadable). A
// record that has done the mission holds a new game's cash plus that.
Long missionPay(const std::string& file) {
  Long most = 0;
  std::istringstream in(missionScript(file));
  for (std::string line; std::getline(in, line);)
    if (line.rfind("payme ", 0) == 0) most = std::max<Long>(most, std::atol(line.c_str() + 6));
  return most;
}

// The ships a mission's script tags to be downed, lower-cased: a tag it spawns a ship with and
// whose downing it waits for ("iftruegoto" and "iffalsegoto" test the flag a downed tagged ship
// raises) or whose wreck it asks for ("specialgift"). `required` gets those it waits for with
// "iffalsegoto": the script goes on only once they are down.
std::set<std::string> scriptKills(const std::string& script, std::set<std::string>& required) {
  std::set<std::string> spawned, tested, waited, gifts;
  std::istringstream in(script);
  for (std::string line; std::getline(in, line);) {
    line = Trim(line);
    line.erase(0, line.find_first_not_of('\t'));
    const size_t space = line.find(' ');
    if (space == std::string::npos) continue;
    const std::string word = line.substr(0, space), rest = line.substr(space + 1);
    const std::string first = LCase(Trim(rest.substr(0, rest.find(','))));
    if (word == "spawn" || word == "spawnxy" || word == "spawnup") spawned.insert(first);
    if (word == "iftruegoto" || word == "iffalsegoto") tested.insert(first);
    if (word == "iffalsegoto") waited.insert(first);
    if (word == "specialgift") gifts.insert(first);
  }
  std::set<std::string> kills;
  for (const std::string& t : spawned) {
    if (tested.count(t) || gifts.count(t)) kills.insert(t);
    if (waited.count(t)) required.insert(t);
  }
  return kills;
}

// The tags a mission's script turns on the player ("makehostile"), lower-cased.
std::set<std::string> scriptFoes(const std::string& script) {
  std::set<std::string> foes;
  std::istringstream in(script);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line = Trim(line);
    line.erase(0, line.find_first_not_of('\t'));
    if (line.rfind("makehostile ", 0) == 0) foes.insert(LCase(Trim(line.substr(12))));
  }
  return foes;
}

// The shortest route of open links from the current node to goal, without the current node
// (failing cases).
std::vector<Integer> routeTo(Integer goal) {
  const Integer from = World->CurrentNode, last = World->getTotalNodes();
  std::vector<Integer> back(static_cast<size_t>(last + 1), -2);
  std::deque<Integer> open{from};
  back[static_cast<size_t>(from)] = -1;
  while (!open.empty()) {
    const Integer n = open.front();
    open.pop_front();
    for (Integer m = 0; m <= last; ++m)
      if (back[static_cast<size_t>(m)] == -2 && World->isLinkOpen(n, m)) {
        back[static_cast<size_t>(m)] = n;
        open.push_back(m);
      }
  }
  std::vector<Integer> route;
  if (goal < 0 || goal > last || back[static_cast<size_t>(goal)] == -2) return route;
  for (Integer n = goal; n != from; n = back[static_cast<size_t>(n)]) route.insert(route.begin(), n);
  return route;
}

}  // namespace

class MissionPlayTest::Pilot {
 public:
  Pilot(const MissionCase& c, MissionRun& r, FakeGameClock& clock)
      : c(c), r(r), clock(clock), down(splitList(c.down)), keep(splitList(c.keep)), file(c.file),
        kills([this](const CShip& s) { return tagDown(s); }) {}

  bool begun() const { return stage != Stage::Setup && stage != Stage::Done; }
  // The game left play under the pilot (its ship lost in one blow, or a quit).
  void leftPlay() {
    stop("the game left play (mode " + std::to_string(GameMode) + ") after " + std::to_string(r.totalSeconds) +
         " s, the pilot's ship last hit by " + shipName(lastAttacker(me())));
  }

  void frame() {
    ++passes;
    const Long limit = flown() ? FrameLimit : ScriptedFrameLimit;
    if (passes > limit)
      return stop("the mission did not end within " + std::to_string(limit) + " frames; " + state());
    if (stage != Stage::Setup) {
      hands.frame();
      r.totalSeconds += FrameTime;
      if (flown()) {
        kills.frame();
        r.tagged = kills.ships();
      }
      watchFoes();
    }
    pace = WaitStep;
    // A job may end while the pilot mends away from it: the end is seen as it comes.
    if (r.started && !MissionControl->Reading && (stage == Stage::Shop || stage == Stage::Retreat)) stage = Stage::Play;
    switch (stage) {
      case Stage::Setup: setUp(); break;
      case Stage::Shop: shop(); break;
      case Stage::Travel: toNode(); break;
      case Stage::Board: board(); break;
      case Stage::Talk: talk(); break;
      case Stage::Retreat: retreat(); break;
      case Stage::Play: play(); break;
      case Stage::Settle: settle(); break;
      case Stage::Done: GameRunning = false; return;
    }
    if (flown() && stage != Stage::Setup) clock.step = pace;
  }

 private:
  enum class Stage { Setup, Shop, Travel, Board, Talk, Retreat, Play, Settle, Done };
  struct Purchase {  // one store visit of the kit
    Long store;           // StructType
    Long screen;          // the screen its pad opens
    std::vector<Integer> parts;                       // hardware
    std::vector<std::pair<Integer, int>> weapons;     // weapon store
    bool goods = false;                               // trading post
    std::string what;
  };

  // Played by input alone: every winning case.
  bool flown() const { return c.passes; }
  CShip& me() { return *Ships[0]; }
  CInterface& gi() { return *GameInterface; }
  GameWindow& window() { return frmMain.window(); }

  void stop(const std::string& why) {
    if (r.problem.empty()) r.problem = why;
    hands.releaseAll();
    stage = Stage::Done;
    GameRunning = false;
  }
  // One more entry of the run's "bought" record.
  void noteBought(const std::string& what) { r.bought += (r.bought.empty() ? "" : "; ") + what; }
  // What the pilot sees, for a report of a stuck run.
  std::string state() {
    std::ostringstream o;
    static const char* const stages[] = {"set-up", "shop", "travel", "board", "talk", "retreat", "play", "settle", "done"};
    o << stages[static_cast<int>(stage)] << (MissionControl->Reading ? ", job running" : ", no job");
    o << "; directive \"" << MissionControl->getDirective() << "\", linked landing "
      << MissionControl->getLinkedLanding() << ", goal \"" << World->getGoalPath() << "\"; " << hands.describe();
    for (size_t i = 1; i < Ships.size(); ++i) {
      const CShip* s = Ships[i].get();
      if (!s || !s->Exists || s->getTag().empty()) continue;
      o << "; ship " << i << " \"" << s->getTag() << "\" armour " << s->Armor << " at " << s->x << "," << s->y
        << "," << s->e << " moving " << s->xM << "," << s->yM;
    }
    return o.str();
  }
  // The pilot's lowest gauges are noted and a wreck stops the run. A failing case's pilot takes
  // no damage (god mode: a blow larger than its armour in one frame would start its death throes
  // before a top-up) and is topped up.
  bool watch() {
    const CShip& s = me();
    r.shots = hands.log().shots;
    if (flown()) {
      if (r.lowestArmor < 0 || s.Armor < r.lowestArmor) r.lowestArmor = std::max(s.Armor, 0.0f);
      if (r.lowestShields < 0 || s.Shields < r.lowestShields) r.lowestShields = std::max(s.Shields, 0.0f);
      if (!s.Exists || s.Armor < 0 || s.getDeathThroes() > 0)
        stop("the pilot's ship was wrecked after " + std::to_string(r.totalSeconds) + " s, last hit by " +
             shipName(lastAttacker(me())) + "; " + state());
      return stage != Stage::Done;
    }
    CheatGod = true;
    me().Armor = static_cast<Single>(me().getMaxArmor());
    me().Shields = static_cast<Single>(me().getMaxShields());
    me().Fuel = static_cast<Single>(me().getMaxFuel());
    return true;
  }

  static Integer lastAttacker(CShip& s) { return CShipFlightProbe::pilot(s).JobTarget; }
  static std::string shipName(Integer k) {
    if (k == 0) return "the pilot";
    const CShip* s = k > 0 && static_cast<size_t>(k) < Ships.size() ? Ships[static_cast<size_t>(k)].get() : nullptr;
    if (!s) return "no ship";
    return "ship " + std::to_string(k) + " \"" + s->getTag() + "\" unit " + std::to_string(s->getAIType());
  }

  // ---- set-up: where a saved game would leave the record -----------------------------------------

  void setUp() {
    clock.step = flown() ? CruiseStep : static_cast<uint32_t>(c.frameMs);
    if (!frame_scenes::enterFlight()) return stop("the first map did not load");
    Player->addMissionComplete("tut.pnd");
    for (const std::string& m : splitList(c.done)) {
      Player->addMissionComplete(m);
      Player->Cash += missionPay(m);
    }
    r.scriptKills = scriptKills(missionScript(file), r.scriptNeeds);
    foeTags = scriptFoes(missionScript(file));
    startNode = *c.start && flown() ? c.start : c.node;
    const Integer node = World->getNodeFromPath(startNode);
    if (World->getNodePath(node) != startNode) return stop("no node " + startNode);
    World->CurrentNode = node;
    World->ClearDest();
    CurMap->MapName = startNode;
    if (!CurMap->Load()) return stop("the map of " + startNode + " did not load");
    const Integer missionNode = World->getNodeFromPath(c.node);
    const Long align = World->getNodeAlign(missionNode);
    if (align >= 0 && align < CPlayer::AlignSlots) Player->setAlignLevel(align, c.level);
    for (Integer k = 0; k < 8; ++k) Player->setResource(k, 0);
    Player->Difficulty = c.difficulty;
    CheatGod = false;
    if (!flown()) return scriptedSetUp(align);
    gi().cargoToShip();
    resetLevel();
    planKit();
    stage = Stage::Shop;
  }

  void planKit() {
    if (c.kit & (Guns | Plating)) {
      Purchase p{structParts, msHardware, {}, {}, false, ""};
      if (c.kit & Guns) p.parts.push_back(-1);  // the best gun in stock, chosen in the store
      if (c.kit & Plating) p.parts.push_back(-2);  // the best plating in stock, chosen in the store
      kit.push_back(p);
      // New plating adds to the hull's top, not to the hull: the gas station fills it.
      if (c.kit & Plating) kit.push_back(Purchase{structGas, msGasStation, {}, {}, false, ""});
    }
    if (c.kit & (Missiles | Torpedoes)) {
      Purchase p{structAmmo, msWeaponStore, {}, {}, false, ""};
      if (c.kit & Missiles) p.weapons.push_back({MissileRack, 1});
      if (c.kit & Rounds) p.weapons.push_back({MissileRounds, 1});
      if (c.kit & Torpedoes) {
        p.weapons.push_back({TorpedoLauncher, 1});
        p.weapons.push_back({TorpedoRounds, TorpedoPacks});
      }
      kit.push_back(p);
    }
    if (c.kit & Goods) kit.push_back(Purchase{structHut, msPleasantTrading, {}, {}, true, ""});
  }

  // ---- the kit ------------------------------------------------------------------------------

  void shop() {
    pace = CruiseStep;
    if (!watch()) return;
    if (kit.empty()) {
      if (!hands.takeOff()) return;
      stage = afterShop;
      return;
    }
    Purchase& p = kit.front();
    const Long w = gi().Window;
    // Unarmed with a ship coming at us: away to the next node and back, where the node is filled
    // afresh, rather than landing at the store under its guns.
    // Twice at most: a node at war with us at every visit is shopped at under fire.
    if (w == msNone && !inStore && !armed() && attackers() > 0 && me().LandingFrame <= 0 && evasions < 2) {
      // Over the nodes the world map shows, the training yard aside (its way back is not one).
      auto open = [](Integer n) {
        return n >= 0 && World->getNodeVisible(n) > 0 && World->getNodePath(n).rfind("tut", 0) != 0;
      };
      const Integer here = World->CurrentNode;
      Integer next = -1;
      if (open(here))
        for (Integer k = 0; k < World->getNodeLinkCount(here) && next < 0; ++k) {
          const Integer n = World->getNodeLink(here, k);
          if (open(n)) next = n;
        }
      if (next >= 0) {
        ++evasions;
        awayNode = next;
        noteBought("away from " + World->getCurrentPath() + " unarmed");
        hands.releaseAll();
        stage = Stage::Retreat;
        return;
      }
    }
    // Hurt, with the gas station next: there first, where the hull is mended, rather than a fight
    // (by way of the police while a ship comes at us).
    const bool mendFirst = p.screen == msGasStation && me().Armor < 0.5f * me().getMaxArmor();
    if (w == msNone && !inStore && armed() && !mendFirst && defend()) return;
    if (w == msNone && !inStore && mendFirst && shelter(1)) return;
    if (w == msNone && !inStore) {
      const Integer pad = nearestPadServing(p.store);
      if (pad < 0) {
        if (p.goods) {  // a mart trades too
          p.store = structShopping;
          p.screen = msHyperMart;
          if (nearestPadServing(p.store) >= 0) return;
        }
        if (p.screen == msWeaponStore || p.screen == msGasStation) {  // fights go on without
          noteBought(CurMap->MapName + " has no " +
                     (p.screen == msWeaponStore ? "weapon store" : "gas station"));
          kit.pop_front();
          return;
        }
        return stop("no pad on " + CurMap->MapName + " serves the store " + std::to_string(p.store));
      }
      if (nearPad(pad)) pace = FineStep;
      hands.landOn(pad);
      return;
    }
    if (w != msNone && w != p.screen) {  // another screen: not this store's
      inStore = false;
      hands.leaveScreen();
      return;
    }
    if (!inStore) {
      inStore = true;
      cashBefore = Player->Cash;
      choose(p.parts);
    }
    bool closed = false;
    if (p.screen == msHardware) closed = hands.buyParts(p.parts);
    else if (p.screen == msWeaponStore) closed = hands.buyWeapons(p.weapons);
    else if (p.screen == msGasStation) closed = hands.refit();
    else closed = hands.trade(true);
    if (!closed) return;
    inStore = false;
    if (r.started) income -= cashBefore - Player->Cash;  // a refit during the job is not its pay
    std::ostringstream o;
    o << CurMap->MapName << " store " << p.store << ": $" << cashBefore - Player->Cash;
    if (p.screen == msHardware) {
      o << " mounts";
      for (Integer m = 0; m <= std::min<Integer>(me().getTotalMounts(), 7); ++m) o << " " << me().getMount(m);
    }
    noteBought(o.str());
    kit.pop_front();
  }

  // The kit's gun (-1) and plating (-2) as the open hardware store and the ship's energy allow:
  // the best gun in stock (plasma, vulcan, laser) on every free mount that leaves room for
  // plating, then the best plating in stock that the energy left takes ("armor g", else
  // "armor x"): the hull outlasts the fight.
  void choose(std::vector<Integer>& parts) {
    const CShip& s = me();
    Long mounts = 0;
    for (Integer m = 0; m <= std::min<Integer>(s.getTotalMounts(), CShip::MountSlots - 1); ++m)
      mounts += s.getMount(m) == -1;
    const bool guns = std::count(parts.begin(), parts.end(), -1) > 0;
    const Long room = s.getEnergy() - Player->getEnergyLoad();
    auto plating = [&](Integer gun) -> Integer {
      const Long left = room - (guns ? mounts * InputPilot::partEnergy(gun) : 0);
      for (Integer plate : {GoodPlating, LightPlating})
        if (InputPilot::inStock(plate) && InputPilot::partEnergy(plate) <= left) return plate;
      return -1;
    };
    // The best gun in stock that leaves room for plating where plating is wanted.
    const bool plated = std::count(parts.begin(), parts.end(), -2) > 0;
    Integer gun = -1;
    for (Integer g : {PlasmaPart, VulcanPart, LaserPart}) {
      if (!InputPilot::inStock(g)) continue;
      if (gun < 0) gun = g;
      if (!plated || plating(g) >= 0) {
        gun = g;
        break;
      }
    }
    const Integer plate = plating(gun);
    std::vector<Integer> chosen;
    for (Integer part : parts) {
      if (part == -1) chosen.push_back(gun);
      else if (part == -2) {
        if (plate >= 0) chosen.push_back(plate);
      } else {
        chosen.push_back(part);
      }
    }
    parts = chosen;
  }

  bool nearPad(Integer pad) {
    const D3DVECTOR p = CurMap->getStructPos(pad);
    return std::hypot(p.x - me().x, p.z - me().y) < 700;
  }

  // ---- to the mission's node ------------------------------------------------------------------

  void toNode() {
    if (!watch()) return;
    const Integer goal = World->getNodeFromPath(c.node);
    if (World->CurrentNode == goal && me().getRealWarp() == 0) {
      hands.releaseAll();
      if (isMapMission(c)) {
        warred.clear();
        stage = Stage::Talk;
      } else {
        stage = Stage::Board;
      }
      return;
    }
    if (defend()) return;
    fly(goal);
  }

  // Plans the route on the world map and warps along it.
  void fly(Integer goal) {
    if (me().getRealWarp() > 0) {
      hands.hyperspace();
      return;
    }
    if (!hands.planRoute(goal)) return;
    pace = CruiseStep;
    hands.hyperspace();
  }

  // ---- taking the mission ----------------------------------------------------------------------

  void board() {
    if (!watch()) return;
    const Long w = gi().Window;
    if (w == msMissionControl) {
      for (Integer k = 0; k <= 2; ++k) {
        if (!MissionControl->IsNodeMission(k) || MissionControl->getMissionPath(k) != file) continue;
        r.offered = true;
        hands.click((ScreenWidth - 500) / 2.0f + 250, (ScreenHeight - 360) / 2.0f + 42 + 85.0f * k + 40);
        return;
      }
      std::string listed;
      for (Integer k = 0; k <= 2; ++k)
        if (MissionControl->IsNodeMission(k)) listed += " " + MissionControl->getMissionPath(k);
      return stop(std::string("the board at ") + c.node + " does not list " + file + ":" + listed);
    }
    if (w == msConfirmMission) {
      hands.answer(true);
      return;
    }
    if (MissionControl->Reading) return begin();
    if (w != msNone) {
      hands.leaveScreen();
      return;
    }
    // A node too hot to cross to its board is left to mend, and the board tried on a later visit.
    if (tooHot()) {
      stage = Stage::Retreat;
      return;
    }
    const Integer pad = nearestPadServing(structMControl);
    if (pad < 0) return stop(std::string(c.node) + " has no mission control");
    if (nearPad(pad)) pace = FineStep;
    hands.landOn(pad);
  }

  // A police ship of the map, targeted and talked to: the first press opens its offer, the
  // second, while the offer shows, takes it. With none about, idle talk to the traffic brings one.
  // Talk comes before a fight: a police ship about is asked at once (the job clears every ship's
  // hostility, and most jobs send the traffic away); with none, the ships at war with us are paid
  // for a truce that lets the idle talk go on (peaceFrom). With nobody to pay, the pilot leaves a
  // node too hot to stay at (tooHot) or fights what comes at it.
  void talk() {
    if (!watch()) return;
    if (MissionControl->Reading) return begin();
    if (gi().Window != msNone) {
      hands.leaveScreen();
      return;
    }
    CShip* cop = police >= 0 ? Ships[static_cast<size_t>(police)].get() : nullptr;
    auto offers = [](CShip* s) {  // a police ship at war with us offers peace, not the job
      return flying(s) && isCop(s->getAIType()) && !s->checkAIHostile(0);
    };
    if (!offers(cop)) {
      police = -1;
      for (size_t i = 1; i < Ships.size(); ++i)
        if (offers(Ships[i].get())) police = static_cast<Integer>(i);
      talked = 0;
    }
    if (police < 0 && peaceFrom() < 0) {
      if (tooHot()) {
        stage = Stage::Retreat;
        return;
      }
      if (defend()) return;
    }
    if (!hands.takeOff()) return;
    pace = CruiseStep;
    // A ship that was at war with us turns on us again when the job ends a truce, for the second
    // before the job's first orders send the traffic away: the pilot keeps off such ships.
    const CShip* shunned = nullptr;
    double nearest = 3000;
    for (size_t i = 1; i < Ships.size(); ++i) {
      CShip* o = Ships[i].get();
      if (!flying(o)) continue;
      if (o->checkAIHostile(0)) warred.insert(o);
      const double d = std::hypot(o->x - me().x, o->y - me().y);
      if (warred.count(o) && d < nearest) nearest = d, shunned = o;
    }
    // On over the town while asking, back toward its middle once far out.
    if (shunned) runFrom(*shunned, 1000);
    else if (std::hypot(me().x, me().y) > 4000) hands.flyTo(0, 0, 0, 400);
    else hands.flyTo(me().x + 1000 * std::cos(me().r - 1.57f), me().y - 1000 * std::sin(me().r - 1.57f), 0, 250);
    if (police < 0 && payee >= 0) return buyPeace();
    if (police >= 0) {
      if (InputPilot::offersJob(police)) r.offered = true;
      if (talked >= 2 && !gi().getTalkBox()) {  // the offer lapsed: ask again
        talked = 0;
        hands.endTalk();
      }
      if (talked < 2 && hands.talkTo(police, 2)) talked = 2;
      return;
    }
    // Idle talk with whoever flies about and is not at war with us (that talk offers peace), a
    // ship at a time.
    auto chatty = [](CShip* s) {
      return flying(s) && !s->checkAIHostile(0);
    };
    if (chatter < 0 || !chatty(Ships[static_cast<size_t>(chatter)].get()) || hands.frames() % 200 == 0) {
      chatter = -1;
      for (size_t i = 1; i < Ships.size() && chatter < 0; ++i) {
        if (chatty(Ships[i].get()) && (static_cast<Integer>(i) > lastChatter || hands.frames() % 400 == 0))
          chatter = static_cast<Integer>(i);
      }
      if (chatter < 0) lastChatter = 0;
    }
    if (chatter >= 0 && !gi().getTalkBox() && hands.talkTo(chatter, 1)) {
      lastChatter = chatter;
      chatter = -1;
    }
  }

  // Away from where the kit was bought: hurt with ships coming at us, or three of them at once.
  bool tooHot() {
    if (World->getCurrentPath() == startNode) return false;
    const int n = attackers();
    return n >= 3 || (n >= 1 && me().Armor < 0.6f * me().getMaxArmor());
  }
  // Away to the node where the kit was bought, to mend at its gas station and come back: the
  // node is filled afresh at every arrival.
  void retreat() {
    if (!watch()) return;
    // The shop's evasion goes to awayNode first, then home.
    if (awayNode >= 0 && World->CurrentNode == awayNode && me().getRealWarp() == 0) awayNode = -1;
    const Integer home = World->getNodeFromPath(startNode);
    const Integer goal = awayNode >= 0 ? awayNode : home;
    if (goal == home && World->CurrentNode == home && me().getRealWarp() == 0) {
      hands.releaseAll();
      // Mended at the gas station, unless the kit still to buy takes us there anyway.
      const bool mends =
          std::none_of(kit.begin(), kit.end(), [](const Purchase& p) { return p.screen == msGasStation; });
      if (mends) kit.push_back(Purchase{structGas, msGasStation, {}, {}, false, ""});
      noteBought("back to " + startNode + (mends ? " to mend" : ""));
      afterShop = r.started ? Stage::Play : Stage::Travel;
      stage = Stage::Shop;
      return;
    }
    if (gi().Window != msNone && me().getRealWarp() == 0) {
      hands.leaveScreen();
      return;
    }
    fly(goal);
  }

  void begin() {
    r.started = true;
    cashAtStart = Player->Cash;
    stage = Stage::Play;
  }

  // ---- playing -----------------------------------------------------------------------------

  void play() {
    if (!watch()) return;
    ++r.frames;
    r.seconds += FrameTime;
    // What the gas station takes, from one frame at it to the next, is not the mission's pay.
    if (stationCash >= 0) income -= stationCash - Player->Cash;
    stationCash = gi().Window == msGasStation ? Player->Cash : -1;
    if (saleFrame) {  // the sale clicked last frame
      income += Player->Cash - cashBeforeSale;
      saleFrame = false;
    }
    const std::string d = MissionControl->getDirective();
    if (MissionControl->getDirectiveFrame() > 0 && (r.directives.empty() || r.directives.back() != d))
      r.directives.push_back(d);
    if (!MissionControl->Reading) return end();
    if (!flown()) return scriptedPlay();
    pace = CruiseStep;
    if (screen()) return;
    skipTalk();
    const Long linked = MissionControl->getLinkedLanding();
    const std::string goal = World->getGoalPath();
    if (me().getRealWarp() > 0) return fly(World->getNodeFromPath(goal));
    // A job that lets us leave and asks for no kill is not worth dying for at a hot node (once
    // its first orders are read: they may lock the area).
    if (!*c.down && !d.empty() && !MissionControl->LockedArea && tooHot()) {
      stage = Stage::Retreat;
      return;
    }
    // A landing that ends the job is made before any fight it does not need: on the pad the
    // mission's wait screen holds the ship out of harm.
    const bool landNow = linked >= 0 && !(c.setup & Dawdle) && !tagsLeft();
    if (!landNow && repair()) return;
    // A wreck to pull in is on the job's clock: pulled before a fight, while the plating holds.
    if (!landNow && me().Armor > 0.4f * me().getMaxArmor() && pullWreck()) return;
    if (!landNow && fight()) return;
    if (landNow) return land(linked);
    if (!goal.empty() && goal != World->getCurrentPath()) return fly(World->getNodeFromPath(goal));
    if ((c.setup & SellHold) && Player->getRscNotEmpty()) return sell();
    if (pullWreck()) return;
    loiter();
  }

  // A mission's talk line is skipped with the talk key, a quarter of a second after it opens.
  void skipTalk() {
    if (!gi().getTalkBox()) {
      talkOpen = 0;
      return;
    }
    if (++talkOpen % 12 == 6) hands.tap(Talk);
  }

  // The ships the script turned on the player, from the first frame the job runs with them. A
  // ship that leaves its slot is forgotten; so is one whose tag changes while the job runs (its
  // object set up again for another ship: tags are cleared only once no job runs).
  void watchFoes() {
    const bool reading = MissionControl->Reading;
    std::erase_if(foes, [&](const Foe& f) {
      const auto slot = static_cast<size_t>(f.slot);
      return slot >= Ships.size() || Ships[slot].get() != f.ship || !f.ship->Exists ||
             (reading && f.ship->getTag() != f.tag);
    });
    if (!reading) return;
    for (size_t i = 1; i < Ships.size(); ++i) {
      CShip* s = Ships[i].get();
      if (!s || !s->Exists || !foeTags.count(LCase(s->getTag()))) continue;
      if (std::none_of(foes.begin(), foes.end(), [&](const Foe& f) { return f.ship == s; }))
        foes.push_back({static_cast<Integer>(i), s, s->getTag()});
    }
  }

  void end() {
    hands.releaseAll();
    r.ended = true;
    // At the job's end: those still flying at the player, neither leaving nor at peace with it. A
    // job lost by leaving ends with the pilot past the tunnel's mouth (warp frame 10), out of the
    // map and of every gun on it.
    const bool leaving = me().getRealWarp() >= 10;
    for (const Foe& f : leaving ? std::vector<Foe>{} : foes)
      if (f.ship->Armor >= 0 && f.ship->getDeathThroes() == 0 && f.ship->autoEvac != 2 && f.ship->checkAIHostile(0))
        r.foesLeft.push_back("ship " + std::to_string(f.slot) + " \"" + f.tag + "\"");
    r.result = MissionControl->MissionCompleteFrame;
    r.paid = Player->Cash - cashAtStart - income;
    r.eraAfter = World->CurrentEra;
    const size_t slash = file.find_last_of('\\');
    r.recorded = Player->checkMissionComplete(slash == std::string::npos ? file : file.substr(slash + 1));
    stage = Stage::Settle;
    settle();
  }

  // The screen the mission leaves the player on, once the wait screen of a landing at the linked
  // pad (which the script's end may overtake) has run out.
  void settle() {
    if (!watch()) return;
    skipTalk();  // a talk box with a focused ship holds the wait screen's clock
    if (gi().Window == msWaitForASec && ++settleFrames < 600) return;
    // The plunder screen the end came under is finished as a player would.
    if (flown() && gi().Window == msPlunder && ++settleFrames < 600) {
      hands.plunder();
      return;
    }
    r.windowAfter = gi().Window;
    stage = Stage::Done;
    GameRunning = false;
  }

  // True while a screen other than flight is up (the pilot answers it).
  bool screen() {
    switch (gi().Window) {
      case msNone:
        return false;
      case msWaitForASec:
      case msCredits:
        hands.releaseAll();
        return true;
      case msPlunder: {
        const Integer w = me().getTractorTarg();
        if (!plundering && w >= 0 && Ships[static_cast<size_t>(w)]) income += Ships[static_cast<size_t>(w)]->getCash();
        plundering = true;
        if (hands.plunder()) plundering = false;
        return true;
      }
      case msPleasantTrading:
      case msHyperMart:
        if (Player->getRscNotEmpty()) {
          cashBeforeSale = Player->Cash;
          saleFrame = true;
        }
        hands.trade(false);
        return true;
      case msGasStation:
        hands.refit();
        return true;
      case msConfirmCancelMission:  // landed at mission control: the mission goes on
        hands.answer(false);
        return true;
      default:  // a store on the way: nothing to buy
        hands.leaveScreen();
        return true;
    }
  }

  // Lands at the pad serving the structure type, the nearest one.
  void land(Long type) {
    const Integer pad = nearestPadServing(type);
    if (pad < 0)
      return stop("no pad on " + CurMap->MapName + " serves the linked landing " + std::to_string(type));
    if (nearPad(pad)) pace = FineStep;
    hands.landOn(pad);
  }

  // Lands at a trading post (Pleasant Trading, or else a mart) to sell the hold.
  void sell() {
    Integer pad = nearestPadServing(structHut);
    if (pad < 0) pad = nearestPadServing(structShopping);
    if (pad < 0) return stop("no trading post on " + CurMap->MapName);
    if (nearPad(pad)) pace = FineStep;
    hands.landOn(pad);
  }

  bool tagged(const CShip& s, const std::string& tag) const { return LCase(s.getTag()) == LCase(tag); }
  bool tagDown(const CShip& s) const {
    return std::any_of(down.begin(), down.end(), [&](const std::string& t) { return tagged(s, t); });
  }
  // A ship the pilot is to bring down that is still up, within the map (not warping) and hurt by
  // hits (a glowing ship the mission keeps whole is left alone until it turns red).
  bool fightable(const CShip& s) const {
    return flying(&s) && s.autoEvac != 2 && !s.IsMotama && tagDown(s);
  }

  // A ship at war with us that comes at us, as a player sees one: near, or near enough and
  // turned on us.
  bool threat(CShip& o) {
    if (!flying(&o) || o.autoEvac == 2 || o.IsMotama) return false;
    if (!o.checkAIHostile(0)) return false;
    const double d = std::hypot(o.x - me().x, o.y - me().y);
    return d < 1200 || (d < 2500 && lastAttacker(o) == 0);
  }
  // How many ships are a threat now.
  int attackers() {
    int n = 0;
    for (size_t i = 1; i < Ships.size(); ++i)
      if (Ships[i] && threat(*Ships[i])) ++n;
    return n;
  }
  bool armed() {
    const CShip& s = me();
    for (Integer m = 0; m <= std::min<Integer>(s.getTotalMounts(), CShip::MountSlots - 1); ++m)
      if (s.getMount(m) != -1) return true;
    return false;
  }
  bool ceaseFire() {
    hands.hold(Attack, false);
    hands.hold(Secondary, false);
    return false;
  }

  bool tagsLeft() const {
    return std::any_of(Ships.begin() + 1, Ships.end(), [&](const auto& o) { return o && fightable(*o); });
  }

  // Fights the nearest of the tagged ships still up and the ships coming at us; true while there
  // is one. A foe is kept while it stays one, so that the aim is not torn between two.
  bool fight(bool withTags = true) {
    auto keeps = [&](Integer k) {
      CShip* o = Ships[static_cast<size_t>(k)].get();
      return o && ((withTags && fightable(*o)) || threat(*o));
    };
    if (foe >= 0 && !keeps(foe)) foe = -1;
    if (foe < 0) {
      double best = 0;
      for (size_t i = 1; i < Ships.size(); ++i) {
        const CShip* s = Ships[i].get();
        if (!s || !keeps(static_cast<Integer>(i))) continue;
        const double d = std::hypot(s->x - me().x, s->y - me().y);
        if (foe < 0 || d < best) foe = static_cast<Integer>(i), best = d;
      }
    }
    if (foe < 0) return ceaseFire();
    if (!armed()) {  // nothing to fight with: away from it
      ceaseFire();
      loiter();
      return true;
    }
    if (!hands.takeOff()) return true;
    pace = FineStep;
    if (shelter()) return true;
    // A ship to be pulled in is only disabled: the guns alone, no rounds that would sink it.
    const CShip* f = Ships[static_cast<size_t>(foe)].get();
    hands.attack(foe, !(*c.pull && f && tagged(*f, c.pull)));
    return true;
  }
  // Hurt, with `least` or more ships coming at us: to the police, who fight them too. True while
  // on the way (the guns fire at a foe that crosses the nose).
  bool shelter(int least = 2) {
    const CShip& s = me();
    if (s.Armor >= 0.5f * s.getMaxArmor() || attackers() < least) return false;
    const CShip* cop = nullptr;
    double near = 0;
    for (size_t i = 1; i < Ships.size(); ++i) {
      CShip* o = Ships[i].get();
      if (!o || !o->Exists || InputPilot::down(*o) || !isCop(o->getAIType()) || o->checkAIHostile(0)) continue;
      const double d = std::hypot(o->x - s.x, o->y - s.y);
      if (!cop || d < near) cop = o, near = d;
    }
    if (!cop || near < 400) return false;
    hands.flyTo(cop->x, cop->y, cop->e, static_cast<Single>(s.MaxSpeed));
    return true;
  }
  // Hurt or short of fuel, with nothing coming at us and no tagged ship near: the hull, shields
  // and tank filled at the gas station, as far as the cash goes. True while on the way there.
  bool repair() {
    if (mending && gi().Window == msNone && hands.refit()) mending = false;  // just left the station
    const CShip& s = me();
    const bool calm = std::none_of(Ships.begin() + 1, Ships.end(), [&](const auto& o) {
      if (!o) return false;
      const double d = std::hypot(o->x - s.x, o->y - s.y);
      const bool capital = o->getShipBody() == sbCapital;
      return threat(*o) || (fightable(*o) && d < (capital ? CapitalCalm : 3000)) ||
             (o->Exists && o->IsMotama && o->checkAIHostile(0) && d < CapitalCalm);
    });
    const bool low = s.Armor < 0.5f * s.getMaxArmor() || s.Fuel < 1000;  // hurt, or two warps of fuel left
    if (!mending && (!low || Player->Cash < 100 || !calm)) return false;
    const Integer pad = nearestPadServing(structGas);
    if (pad < 0 || !calm) return mending = false;
    mending = true;
    if (nearPad(pad)) pace = FineStep;
    hands.landOn(pad);
    return true;
  }
  // Self-defence on the way (shopping, travelling, asking for work): the ships coming at us only.
  // On the way to a map mission's job the pilot buys peace rather than fights them (taking the
  // job ends the truce; one bought before an era mission would hold through its fights). Nothing
  // moves while the world map is up, so the route being planned on it is finished first.
  bool defend() {
    if (me().getRealWarp() > 0 || me().LandingFrame > 0 || gi().Window != msNone || InputPilot::mapOpen())
      return false;
    if (isMapMission(c) && (payee >= 0 || attackers() > 0)) {
      if (!hands.takeOff()) return true;
      if (peaceFrom() >= 0) {
        ceaseFire();
        runFrom(*Ships[static_cast<size_t>(payee)], 1000);
        buyPeace();
        return true;
      }
    }
    return fight(false);
  }

  // A ship at war with us that talks (a bounty target never does), within reach of its rockets.
  bool payable(Integer i) {
    CShip* s = Ships[static_cast<size_t>(i)].get();
    return flying(s) && s->IsBounty < 0 &&
           !s->getCharTexture().empty() && s->checkAIHostile(0) && std::hypot(s->x - me().x, s->y - me().y) < 6000;
  }
  // Peace is bought, outside a mission, from the nearest ship at war with us that talks: the talk
  // key at it offers peace for a price (short of it, all our cash buys it), a second press while the
  // offer shows takes it, and the map keeps a truce (no ship at war with another) until we hit a
  // ship or a job starts. The ship being asked, else the nearest such one; -1 none.
  Integer peaceFrom() {
    if (MissionControl->Reading) return payee = -1;
    if (payee >= 0 && payable(payee)) return payee;
    payee = -1;
    double best = 0;
    for (size_t i = 1; i < Ships.size(); ++i) {
      if (!payable(static_cast<Integer>(i))) continue;
      const double d = std::hypot(Ships[i]->x - me().x, Ships[i]->y - me().y);
      if (payee < 0 || d < best) payee = static_cast<Integer>(i), best = d;
    }
    if (payee >= 0) hands.endTalk();
    return payee;
  }
  // A step of the talk with peaceFrom()'s ship; the caller steers.
  void buyPeace() {
    if (hands.talkTo(payee, 2) && !gi().getTalkBox()) payee = -1;  // no truce came of it: again
  }

  // Pulls the downed tagged wreck in with the tractor; true while there is one.
  bool pullWreck() {
    if (!*c.pull) return false;
    for (size_t i = 1; i < Ships.size(); ++i) {
      const CShip* w = Ships[i].get();
      if (!w || !w->Exists || !(w->Armor < 0) || w->getDeathThroes() > 0 || !tagged(*w, c.pull)) continue;
      pace = FineStep;
      hands.pull(static_cast<Integer>(i));
      return true;
    }
    return false;
  }

  // Nothing to do but wait: a slow circle where it is, off the pads; a ship with no gun runs at
  // full speed from the nearest ship hunting it, bending back toward the middle of the map. A ship
  // at war with us that hits leave whole (a glowing capital ship) is kept beyond its guns' reach.
  void loiter() {
    hands.hold(Attack, false);
    hands.hold(Secondary, false);
    if (!hands.takeOff()) return;
    const CShip& s = me();
    const CShip* hunter = nullptr;
    const bool gun = armed();
    double near = 1e30;
    for (size_t i = 1; i < Ships.size(); ++i) {
      CShip* o = Ships[i].get();
      if (!flying(o) || !o->checkAIHostile(0)) continue;
      const double d = std::hypot(o->x - s.x, o->y - s.y);
      if (d < (o->IsMotama ? GlowingReach : gun ? 0 : 3000) && d < near) near = d, hunter = o;
    }
    if (!hunter) {
      hands.flyTo(s.x + 600 * std::cos(s.r - 1.0f), s.y - 600 * std::sin(s.r - 1.0f), 0, 250);
      return;
    }
    runFrom(*hunter, 1000);
  }
  // Away from the ship at `speed`, bending back toward the middle of the map from 4000 units out;
  // a glowing ship is outrun on a wider course.
  void runFrom(const CShip& o, Single speed) {
    const CShip& s = me();
    const double near = std::hypot(o.x - s.x, o.y - s.y);
    const double home = o.IsMotama ? 12000 : 4000;
    const double from = std::hypot(s.x, s.y), pull = std::max(0.0, (from - home) / 4000);
    double ax = (s.x - o.x) / std::max(near, 1.0) - pull * s.x / std::max(from, 1.0);
    double ay = (s.y - o.y) / std::max(near, 1.0) - pull * s.y / std::max(from, 1.0);
    const double len = std::max(std::hypot(ax, ay), 1e-6);
    hands.flyTo(static_cast<Single>(s.x + 1500 * ax / len), static_cast<Single>(s.y + 1500 * ay / len), 0, speed);
  }

  // ---- the failing cases' scripted helpers -----------------------------------------------------------
  // They make sure such a case does not win by chance: nothing here is played by input alone.

  void scriptedSetUp(Long align) {
    gi().cargoToShip();
    resetLevel();
    if (!watch()) return;
    if (isMapMission(c)) {
      moveToOpenSpot();
      CurMap->MissionSpawn(policeUnit(align), "", me().x + 600, me().y, -1);
      stage = Stage::Talk;
      return;
    }
    stage = Stage::Board;
  }

  // A point of the map with no structure and no pad under it and a free climb over it.
  void moveToOpenSpot() {
    CShip& s = me();
    auto open = [&] {
      return CurMap->checkLand(s.x, s.y, s.e) < 0 && !CurMap->checkCheapStructCol(s.x, s.e, s.y, 150) &&
             !s.climbBlocked();
    };
    if (open()) return;
    for (Single radius = 600; radius < 6000; radius += 300)
      for (Single a = 0; a < 6.28f; a += 0.3f) {
        s.x = radius * std::cos(a);
        s.y = radius * std::sin(a);
        if (open()) return;
      }
  }

  void scriptedPlay() {
    if (scriptedScreen()) return;
    skipTalk();
    const Long linked = MissionControl->getLinkedLanding();
    if (linked >= 0 && !(c.setup & Dawdle)) return scriptedLand(nearestPadServing(linked));
    landing = 0;
    const std::string goal = World->getGoalPath();
    if (!goal.empty() && goal != World->getCurrentPath()) return scriptedTravel(World->getNodeFromPath(goal));
    if ((c.setup & LeaveArea) && !r.directives.empty()) return leave();
    if ((c.setup & SellHold) && Player->getRscNotEmpty()) {
      Integer pad = nearestPadServing(structHut);
      if (pad < 0) pad = nearestPadServing(structShopping);
      return scriptedLand(pad);
    }
    if (r.directives.empty()) return;
    spare();
    shoot();
  }

  bool scriptedScreen() {
    switch (gi().Window) {
      case msNone:
        return false;
      case msPleasantTrading:
      case msHyperMart:
        hands.trade(false);
        return true;
      default:
        return screen();
    }
  }

  // Stands the ship still over the pad with the action key held while "land" is offered.
  void scriptedLand(Integer pad) {
    if (pad < 0) return stop("no pad for the landing on " + CurMap->MapName);
    CShip& s = me();
    const D3DVECTOR p = CurMap->getStructPos(pad);
    if (s.LandingFrame > 1000 || ++approach > 40) {  // a landing held off: leave the pad first
      hands.hold(Action, false);
      moveToOpenSpot();
      approach = 0;
      return;
    }
    s.x = p.x;
    s.y = p.z;
    s.e = std::max(s.e, -111.0f);
    s.Speed = 0;
    s.xM = s.yM = 0;
    if (gi().iAction == pilot_offer::Land || s.LandingFrame > 0) hands.hold(Action, true);
    else hands.hold(Action, false);
  }

  // Plots the shortest open route to the node and holds the action key until the warp can no
  // longer be called back; chained hops follow by themselves.
  void scriptedTravel(Integer goal) {
    CShip& s = me();
    if (goal < 0 || World->CurrentNode == goal) return;
    if (s.getRealWarp() > 0) {
      if (s.getRealWarp() > 11) hands.hold(Action, false);
      return;
    }
    if (World->DestNode < 0) {
      const std::vector<Integer> route = routeTo(goal);
      if (route.empty()) return stop("no open route to " + World->getNodePath(goal));
      for (Integer n : route) World->PickNode(n);
    }
    moveToOpenSpot();
    // A departure called off (no room overhead) wants the key let go and pressed again: held for
    // half a second with no warp under way, it is let go for a frame.
    heldIdle = hands.held(Action) && s.getRealWarp() == 0 ? heldIdle + FrameTime : 0;
    const bool calledOff = heldIdle > 0.5;
    hands.hold(Action, !calledOff && (gi().iAction == pilot_offer::Hyperspace || s.getRealWarp() > 0));
  }

  void leave() {
    if (leaveTo < 0)
      for (Integer n = 0; n <= World->getTotalNodes() && leaveTo < 0; ++n)
        if (World->isLinkOpen(World->CurrentNode, n)) leaveTo = n;
    if (leaveTo < 0) return stop("no open neighbour to leave for");
    scriptedTravel(leaveTo);
  }

  // Ships the case keeps afloat take hits and keep their armour (the flag "makeishuo" sets).
  void spare() {
    for (size_t i = 1; i < Ships.size(); ++i) {
      CShip* s = Ships[i].get();
      if (!s || !s->Exists) continue;
      if (std::any_of(keep.begin(), keep.end(), [&](const std::string& t) { return tagged(*s, t); }))
        s->IsIshuo = true;
    }
  }

  // A first blow marks every tagged ship still up, and FightSeconds later a blow as large as its
  // shields and armour brings it down.
  void shoot() {
    for (size_t i = 1; i < Ships.size(); ++i) {
      CShip* s = Ships[i].get();
      if (!s || !fightable(*s)) continue;
      const Long before = Player->Cash;
      const auto blow = blows.find(s);
      if (blow == blows.end()) {
        s->Hit(skLaserShot, 0, D3DVECTOR{0, 1, 0}, 0);
        blows[s] = r.seconds;
      } else if (r.seconds - blow->second >= FightSeconds) {
        s->Hit(skSplashDamage, 0, D3DVECTOR{0, 1, 0}, 2 * (s->Shields + s->Armor + 5));
      }
      income += Player->Cash - before;  // the kill's value
    }
  }

  Double heldIdle = 0;  // seconds the action key has been held with no departure under way
  const MissionCase& c;
  MissionRun& r;
  FakeGameClock& clock;
  InputPilot hands;
  const std::vector<std::string> down, keep;
  const std::string file;
  KillLedger kills;  // the ships carrying a `down` tag
  struct Foe {
    Integer slot;
    CShip* ship;
    std::string tag;
  };
  std::set<std::string> foeTags;  // what scriptFoes gives
  std::vector<Foe> foes;          // ships carrying one of them
  std::string startNode;
  Stage stage = Stage::Setup;
  Stage afterShop = Stage::Travel;  // where the kit's last store leads
  Integer awayNode = -1;            // the node an unarmed pilot leaves for before coming back
  int evasions = 0;                 // times it left so
  std::deque<Purchase> kit;
  uint32_t pace = CruiseStep;
  Long passes = 0;
  bool inStore = false, saleFrame = false, plundering = false, mending = false;
  int settleFrames = 0, talkOpen = 0, talked = 0;
  Integer police = -1, chatter = -1, lastChatter = 0, foe = -1, payee = -1;
  Long cashAtStart = 0, income = 0, cashBeforeSale = 0, cashBefore = 0, stationCash = -1;
  std::set<const CShip*> warred;  // ships at war with us on the map of the job
  // Failing cases.
  std::map<const CShip*, Double> blows;
  Integer landing = 0, approach = 0, leaveTo = -1;
};

MissionRun MissionPlayTest::play(const MissionCase& c) {
  FakeGameClock clock;
  MissionRun run;
  Pilot pilot(c, run, clock);
  frmMain.afterFrameForTests = [&](Long pass) {
    if (!scriptInPlay(pass, FrameLimit + 1000)) {
      if (pilot.begun() && GameMode != pmPlay) pilot.leftPlay();
      return;
    }
    pilot.frame();
  };
  frmMain.Form_Load();
  CheatGod = false;
  return run;
}

void PrintTo(const MissionCase& c, std::ostream* os) { *os << c.file << " at " << c.node; }

std::string missionCaseName(const ::testing::TestParamInfo<MissionCase>& info) { return info.param.label; }

void expectPlayed(const MissionCase& c, const MissionRun& r) {
  if (c.passes) {  // the figures of a winning case, won or not, for a sweep to collect
    ::testing::Test::RecordProperty("won", r.result > 3.5f && r.result <= 4.0f ? "yes" : "no");
    ::testing::Test::RecordProperty("lowestArmor", std::to_string(r.lowestArmor));
    ::testing::Test::RecordProperty("lowestShields", std::to_string(r.lowestShields));
    ::testing::Test::RecordProperty("gameSeconds", std::to_string(r.totalSeconds));
    ::testing::Test::RecordProperty("bought", r.bought);
    ::testing::Test::RecordProperty("shots", std::to_string(r.shots));
    std::printf("[  PLAYED  ] %s: %.1f s of play (%.1f s in the mission), lowest armour %.1f, shields %.1f, "
                "%ld frames of fire, bought: %s\n",
                c.label, r.totalSeconds, r.seconds, r.lowestArmor,
                r.lowestShields, static_cast<long>(r.shots), r.bought.empty() ? "nothing" : r.bought.c_str());
    std::string kills;  // the pilot's share of each tagged ship's damage
    for (const KillLedger::Ship& s : r.tagged)
      kills += (kills.empty() ? "" : "; ") + s.tag + " " + (s.downed ? "down" : "up") + " " +
               std::to_string(std::lround(100 * s.pilotShare())) + "%";
    ::testing::Test::RecordProperty("kills", kills);
    if (!kills.empty()) std::printf("[  KILLS   ] %s: the pilot's share of the damage: %s\n", c.label, kills.c_str());
  }
  ASSERT_TRUE(r.problem.empty()) << c.file << ": " << r.problem;
  EXPECT_TRUE(r.offered) << c.file;
  ASSERT_TRUE(r.started) << c.file;
  ASSERT_TRUE(r.ended) << c.file;
  for (const std::string& d : r.directives) EXPECT_FALSE(d.empty()) << c.file;
  std::string seen;  // what the run showed, for a failure's message
  for (const std::string& d : r.directives) seen += " \"" + d + "\"";
  seen = " after " + std::to_string(r.seconds) + " s, directives:" + seen;
  if (c.passes) {
    EXPECT_FALSE(r.directives.empty()) << c.file << " is won without ever saying what to do";
    EXPECT_GT(r.result, 3.5f) << c.file << ": \"mission complete!\"";
    EXPECT_LE(r.result, 4.0f) << c.file << seen;
    EXPECT_TRUE(r.recorded) << c.file;
    // The kill check. A bystander's stray shot may land the last blow, and the police may wear a
    // ship down that the pilot touched last: the kill is the pilot's when its shots dealt more
    // than half of the damage.
    const std::vector<std::string> down = splitList(c.down);
    for (const std::string& t : down)
      EXPECT_TRUE(r.scriptKills.count(LCase(t))) << c.file << " does not tag \"" << t << "\" to be downed";
    for (const std::string& t : r.scriptNeeds)
      EXPECT_TRUE(std::any_of(down.begin(), down.end(), [&](const std::string& d) { return LCase(d) == t; }))
          << c.file << " waits for \"" << t << "\" to be downed: the case must name it";
    for (const std::string& t : down) {
      EXPECT_TRUE(std::any_of(r.tagged.begin(), r.tagged.end(),
                              [&](const KillLedger::Ship& s) { return LCase(s.tag) == LCase(t); }))
          << c.file << ": no ship tagged \"" << t << "\" came";
    }
    for (const KillLedger::Ship& s : r.tagged) {
      EXPECT_TRUE(s.downed) << c.file << ": " << s.describe();
      EXPECT_GT(s.pilotShare(), 0.5f) << c.file << ": " << s.describe();
    }
  } else {
    EXPECT_GT(r.result, 10.0f) << c.file << ": \"mission failed!\"" << seen;
    EXPECT_FALSE(r.recorded) << c.file;
  }
  // Once the job is over, won or lost, its own attackers stand down or leave.
  for (const std::string& f : r.foesLeft) ADD_FAILURE() << c.file << ": " << f << " still attacks when the job is over";
  EXPECT_EQ(r.paid, c.pay) << c.file;
  if (c.atLeast > 0) {
    EXPECT_GE(r.seconds, c.atLeast) << c.file << " ended before its clock";
  }
  if (c.eraAfter >= 0) {
    EXPECT_EQ(r.eraAfter, c.eraAfter) << c.file;
  }
  if (c.screenAfter >= 0) {
    EXPECT_EQ(r.windowAfter, c.screenAfter) << c.file;
  }
}
