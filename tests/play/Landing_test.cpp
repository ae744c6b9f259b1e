// Landing where it looks as if it should, in the real main loop on the default content, headless on
// Mesa at a fixed 17 ms frame time: for every structure definition that is a landing pad, the pad is
// placed on "losgatos" and the player's ship stands at rest with its lowest drawn point on the
// pad's deck as drawn (the uppermost surface of the pad's model over its centre, found from the
// model's triangles, not from its box). The action panel offers "land", and holding the action key
// lands: the nearest service's screen opens. While a mission's wait screen holds the landed ship
// (its controls taken for 3 s), a pirate's shot hurts it as it would in flight.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "campaign/CPlayer.h"
#include "engine/CModelMonster.h"
#include "engine/GameGlobals.h"
#include "game/frmMain.h"
#include "interface/CInterface.h"
#include "levels/CMap.h"
#include "levels/CStructDef.h"
#include "platform/Window.h"
#include "ships/CShip.h"
#include "ships/CShipDef.h"
#include "sprites/SpriteMod.h"
#include "tests/support/GameRunFixture.h"
#include "tests/support/ModelSurface.h"

namespace {

// Frame 0 of a cached model in drawing space, three positions per triangle; empty when the model
// did not load.
std::vector<std::array<float, 3>> modelTriangles(const std::string& path) {
  Integer handle = ModelMon->getModelNumber(path);
  const Integer slot = ModelMon->getRealModelNum(handle);
  std::vector<std::array<float, 3>> out;
  const CMD2* m = ModelSlots.at(static_cast<size_t>(slot)).object.get();
  if (!m || !m->Loaded) return out;
  for (const MD2Vertex& v : m->FrameVertices(0)) out.push_back({v.x, v.y, v.z});
  return out;
}

// How far the ship's lowest drawn point lies below its height e at rest (no pitch or roll): the
// parts are drawn lowered by half the body's height.
Single shipDrop(const CShip& s) {
  const std::string folder = "models\\" + ShipDefs.at(static_cast<size_t>(s.ShipType))->Model + "\\";
  float bodyLo = 1e9f, bodyHi = -1e9f, lowest = 1e9f;
  for (const char* part : {"body", "wheels", "interior", "window"})
    for (const auto& p : modelTriangles(folder + part + ".md2")) {
      lowest = std::min(lowest, p[1]);
      if (std::string(part) == "body") bodyLo = std::min(bodyLo, p[1]), bodyHi = std::max(bodyHi, p[1]);
    }
  return (bodyHi - bodyLo) / 2 - lowest;
}

class LandingGameTest : public GameRunTest {};

constexpr Integer kProbeSlot = 31;                 // empty on "losgatos"
constexpr Single kPadX = -2500, kPadZ = 3500;      // open ground of "losgatos"
constexpr Long actLand = 2;

}  // namespace

TEST_F(LandingGameTest, AShipRestingOnAPadsDeckIsOfferedTheLandingAndLandsThere) {
  FakeGameClock clock;
  struct Result {
    Long def = -1;
    Single deck = 0, boxTop = 0;
    Long prompt = -1, window = -1;
    Single landingFrame = 0;
  };
  std::vector<Result> results;
  Long def = -1;   // the pad definition on trial
  long since = 0;  // frames since the ship was stood on it
  Integer action = 0;
  bool ready = false;

  // Places the next pad definition after `def` and stands the ship on its deck; false when none is
  // left.
  auto nextPad = [&]() {
    for (++def; def < MapStructDefs; ++def) {
      CurMap->setStructDef(kProbeSlot, def);
      if (CurMap->getStructType(kProbeSlot) == structLanding) break;
    }
    if (def >= MapStructDefs) return false;
    CurMap->setStructPos(kProbeSlot, kPadX, -200, kPadZ);
    const D3DVECTOR at = CurMap->getStructPos(kProbeSlot);
    const auto pad = modelTriangles("models\\structs\\" + CurMap->getStructModel(def) + ".md2");
    Result r;
    r.def = def;
    r.deck = static_cast<Single>(at.y + modelTopAt(pad, 0, 0));
    r.boxTop = CurMap->getStructUBounds(kProbeSlot).y;
    results.push_back(r);
    CShip& s = *Ships[0];
    s.x = at.x;
    s.y = at.z;
    s.e = r.deck + shipDrop(s);
    s.xM = s.yM = s.eM = 0;
    s.Speed = 0;
    s.Pitch = 0;
    s.LandingFrame = 0;
    GameInterface->Window = msNone;
    since = 0;
    return true;
  };

  frmMain.afterFrameForTests = [&](Long pass) {
    if (pass > 1500) GameRunning = false;
    if (pass == 1) {
      ready = startFlight();
      action = Player->getCharKey(8);
      if (!ready || !nextPad()) GameRunning = false;
      return;
    }
    Result& r = results.back();
    ++since;
    if (since == 2) {  // the step after standing there has checked the landing
      r.prompt = GameInterface->iAction;
      frmMain.window().postKeyDown(action);
    }
    if (since < 2 || (since < 150 && GameInterface->Window == msNone)) return;
    frmMain.window().postKeyUp(action);
    r.window = GameInterface->Window;
    r.landingFrame = Ships[0]->LandingFrame;
    if (!nextPad()) GameRunning = false;
  };
  frmMain.Form_Load();

  ASSERT_TRUE(ready);
  ASSERT_FALSE(results.empty()) << "no structure definition is a landing pad";
  for (const Result& r : results) {
    SCOPED_TRACE("definition " + std::to_string(r.def));
    EXPECT_NEAR(r.deck, r.boxTop, 0.5) << "the landing box stands off the deck as drawn";
    EXPECT_EQ(r.prompt, actLand) << "the action panel does not say land";
    EXPECT_GT(r.landingFrame, 2) << "holding the action key did not land";
    EXPECT_NE(r.window, msNone) << "no service screen opened";
  }
}

TEST_F(LandingGameTest, APiratesShotHurtsTheShipWhileTheMissionsWaitScreenHoldsIt) {
  // Less than play: a pirate is spawned beside a pad (a mission spawn), the player's ship is set
  // over the pad and lands there with the action key, the test puts up the wait screen a mission's
  // goal landing opens over the store, and a second into it deals the pirate's laser shot itself
  // (CShip::Hit, as the shot's hit test would). At easy the shot takes 20 / 2 x 0.75 = 7.5 off
  // shields and armour together: the wait screen is no shield.
  FakeGameClock clock;
  bool ready = false;
  Integer action = 0, pirate = -1;
  long waitFrames = 0, waitAfterHit = 0;
  Single lost = -1;
  frmMain.afterFrameForTests = [&](Long pass) {
    if (pass > 3000) GameRunning = false;
    if (pass == 1) ready = startFlight();
    if (!ready) {
      GameRunning = false;
      return;
    }
    CShip& me = *Ships[0];
    if (pass == 1) {
      Player->Difficulty = 1;  // easy
      const Integer pad = padServing(structParts);
      if (pad < 0) {
        GameRunning = false;
        return;
      }
      const D3DVECTOR p = CurMap->getStructPos(pad);
      me.x = p.x;
      me.y = p.z;
      me.xM = me.yM = me.eM = 0;
      me.Speed = 0;
      CurMap->MissionSpawn("pirate", "raider", p.x + 500, p.z, -1);
      for (size_t i = 1; i < Ships.size(); ++i)
        if (Ships[i] && Ships[i]->Exists && Ships[i]->getTag() == "raider") pirate = static_cast<Integer>(i);
      action = Player->getCharKey(8);
      return;
    }
    if (pass == 3) frmMain.window().postKeyDown(action);
    if (waitFrames == 0 && GameInterface->Window != msNone && me.LandingFrame > 2) {
      frmMain.window().postKeyUp(action);
      GameInterface->Window = msWaitForASec;  // as the mission's landing hook does
      GameInterface->InitWaitForASec();
      waitFrames = 1;
    } else if (GameInterface->Window == msWaitForASec) {
      if (++waitFrames == 60 && pirate >= 0) {
        const Single before = std::max(0.0f, me.Shields) + std::max(0.0f, me.Armor);
        const D3DVECTOR along{me.x - Ships[pirate]->x, 0, me.y - Ships[pirate]->y};
        me.Hit(skLaserShot, pirate, along, 0);
        lost = before - (std::max(0.0f, me.Shields) + std::max(0.0f, me.Armor));
      }
      if (lost >= 0) ++waitAfterHit;
    } else if (waitFrames > 0) {
      GameRunning = false;
    }
  };
  frmMain.Form_Load();

  ASSERT_TRUE(ready);
  ASSERT_GE(pirate, 0) << "the pirate was not spawned";
  ASSERT_GT(waitFrames, 150) << "the wait screen did not come or did not last its 3 s";
  EXPECT_NEAR(lost, 7.5f, 1e-3f) << "the pirate's shot under the wait screen";
  EXPECT_GT(waitAfterHit, 60) << "the shot ended the wait screen";
}
