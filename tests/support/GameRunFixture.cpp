#include "tests/support/GameRunFixture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "campaign/CPlayer.h"
#include "game/CameraMod.h"
#include "engine/GameGlobals.h"
#include "game/GameMod.h"
#include "game/frmLaunch.h"
#include "game/frmMain.h"
#include "interface/CInterface.h"
#include "levels/CMap.h"
#include "platform/Direct3D.h"
#include "platform/Timer.h"
#include "platform/Window.h"
#include "runtime/Rnd.h"
#include "ships/CCharacter.h"
#include "ships/CShip.h"
#include "ships/CShipDef.h"
#include "tests/support/FrameScenes.h"
#include "tests/support/ShippedGame.h"

// Each read of the clock moves `now` on by `step` and returns it, and each sleep adds its
// milliseconds, so test time advances only by what the game asks for.
FakeGameClock::FakeGameClock() {
  setTimeSourceForTests([this] { return now += step; }, [this](uint32_t ms) { now += ms; });
}

// An empty source goes back in when the clock is destroyed, so no later test reads this object's
// lambdas.
FakeGameClock::~FakeGameClock() { setTimeSourceForTests({}); }

// An unset or empty QV_SEED gives DefaultGameSeed; otherwise the text must be decimal digits only,
// since "42x" leaves `end` on 'x' and throws, and at most 16777215.
uint32_t gameTestSeed() {
  const char* text = std::getenv("QV_SEED");
  if (!text || !*text) return DefaultGameSeed;
  char* end = nullptr;
  const unsigned long seed = std::strtoul(text, &end, 10);
  if (*end || seed > 0xFFFFFFul) throw std::invalid_argument(std::string("QV_SEED is not a seed 0..16777215: ") + text);
  return static_cast<uint32_t>(seed);
}

// QV_DRAW=none: devices draw nothing and keep no calls (the recording backend) while the game makes
// every draw call as before, so a seed plays the same game faster; for seed sweeps of the tests
// that read no pixels.
static bool drawsNothing() {
  const char* draw = std::getenv("QV_DRAW");
  return draw && std::string(draw) == "none";
}

void GameRunTest::SetUp() {
  if (drawsNothing())
    setDeviceBackend(DeviceBackendKind::Recording, false);
  else
    setDeviceBackend(DeviceBackendKind::OpenGL);
  const uint32_t seed = gameTestSeed();
  setRndSeedForTests(seed);
  RecordProperty("seed", static_cast<int>(seed));
  dir = shippedGameDir();
}

void GameRunTest::TearDown() {
  frmMain.afterFrameForTests = {};
  frmMain.beforePresentForTests = {};
  frmLaunch.hide();
  // ShowCursor returns the display count, so the two loops walk it to exactly 0 from either side,
  // whatever count the test left behind.
  int32_t n = ShowCursor(true);
  while (n < 0) n = ShowCursor(true);
  while (n > 0) n = ShowCursor(false);
  MouseHeld = MouseClicked = false;
  PendingMap.clear();
  Ships.clear();
  Characters.clear();
  ShipDefs.clear();
  ScreenFxOn = false;
  SkyR = SkyG = SkyB = 0;
  dir.reset();
  clearRndTestSeed();
  // The seed is printed only for a failed test, so that run can be replayed.
  if (HasFailure())
    std::printf("[  SEED    ] this run played from seed %u: QV_SEED=%u replays it\n", gameTestSeed(), gameTestSeed());
}

bool GameRunTest::startFlight() { return frame_scenes::enterFlight(); }

// The ship is placed on the pad's ground point (the map's z becomes the ship's y). The key for
// action 8 is pressed but never released here, so the caller gets its code back to release it.
Integer GameRunTest::holdActionOver(Integer pad) {
  const D3DVECTOR p = CurMap->getStructPos(pad);
  Ships[0]->x = p.x;
  Ships[0]->y = p.z;
  const Integer action = Player->getCharKey(8);
  frmMain.window().postKeyDown(action);
  return action;
}

// Once `pass` passes `limit` the game is told to stop. In the launcher, Play is clicked and false
// is returned until play mode has an interface.
bool GameRunTest::scriptInPlay(Long pass, Long limit) {
  if (pass > limit) GameRunning = false;
  if (GameMode == pmLauncher) {
    frmLaunch.clickForTests("cmdPlay");
    return false;
  }
  return GameMode == pmPlay && GameInterface;
}

// Slots 0..31 are searched for landing pads whose close landing has the given type; the first one
// found wins, and -1 means none.
Integer GameRunTest::padServing(Long structType) {
  for (Integer i = 0; i < 32; ++i) {
    if (CurMap->getStructDef(i) < 0 || CurMap->getStructType(i) != structLanding) continue;
    const Integer s = CurMap->getCloseLanding(i);
    if (CurMap->getStructDef(s) >= 0 && CurMap->getStructType(s) == structType) return i;
  }
  return -1;
}

// Ground distance is measured with the map's z against the ship's y; on a tie the earlier slot
// stays.
Integer GameRunTest::nearestPadServing(Long structType) {
  const CShip& s = *Ships[0];
  Integer best = -1;
  double bestDist = 0;
  for (Integer i = 0; i < 32; ++i) {
    if (CurMap->getStructDef(i) < 0 || CurMap->getStructType(i) != structLanding) continue;
    const Integer service = CurMap->getCloseLanding(i);
    if (CurMap->getStructDef(service) < 0 || CurMap->getStructType(service) != structType) continue;
    const D3DVECTOR p = CurMap->getStructPos(i);
    const double d = std::hypot(p.x - s.x, p.z - s.y);
    if (best < 0 || d < bestDist) best = i, bestDist = d;
  }
  return best;
}
