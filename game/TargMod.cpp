/*
 * Draws a rotating wireframe picture of one ship into the next texture in a ring of off-screen
 * target slots. RenderTarg saves every device state it touches, then opens a scene on
 * TargetSurf[TargetSlot] through TargetRTS. It aims a camera that circles the ship, sets additive
 * blending and a single light tinted by the ship's status, and renders the ship. Afterwards it
 * puts the saved states back. TargetOrbit carries the camera angle from call to call, and
 * TargetSlot moves on only after a picture succeeds.
 */
#include "game/TargMod.h"

#include <array>
#include <cmath>
#include <exception>

#include "engine/GameGlobals.h"
#include "engine/GeomMod.h"
#include "engine/modDirectX.h"
#include "platform/D3DX.h"
#include "runtime/Trap.h"
#include "runtime/VbError.h"
#include "ships/CShip.h"

// The slot the next picture is drawn into; it runs from 0 to TargetSlots - 1 and then wraps.
Integer TargetSlot = 0;
// The camera's orbit angle in radians, kept between calls.
Double TargetOrbit = 0;

namespace {
// The render states the view sets, saved on entry and put back on the way out.
constexpr std::array<D3DRENDERSTATETYPE, 9> SavedStates = {
    D3DRS_FILLMODE, D3DRS_CULLMODE,  D3DRS_ZENABLE,  D3DRS_ZWRITEENABLE, D3DRS_ALPHABLENDENABLE,
    D3DRS_SRCBLEND, D3DRS_DESTBLEND, D3DRS_LIGHTING, D3DRS_AMBIENT};

struct SavedDevice {
  std::array<int32_t, SavedStates.size()> states{};
  int32_t alphaOp = 0;
  D3DLIGHT8 light0{};
};

SavedDevice save(const Direct3DDevice8& d) {
  SavedDevice s;
  // Each state is stored at the same index as in SavedStates, so restore can pair them by
  // position.
  for (size_t i = 0; i < SavedStates.size(); ++i) s.states[i] = d.GetRenderState(SavedStates[i]);
  s.alphaOp = d.GetTextureStageState(0, D3DTSS_ALPHAOP);
  d.GetLight(0, s.light0);
  return s;
}

// Puts every saved state back; goes through all of them even when one is refused.
void restore(Direct3DDevice8& d, const SavedDevice& s) {
  for (size_t i = 0; i < SavedStates.size(); ++i) d.SetRenderState(SavedStates[i], s.states[i]);
  d.SetTextureStageState(0, D3DTSS_ALPHAOP, s.alphaOp);
  d.SetLight(0, s.light0);
}

void set(Direct3DDevice8& d, D3DRENDERSTATETYPE state, int32_t value) {
  // A refused state becomes an exception, which RenderTarg's catch handles.
  checkHResult(d.SetRenderState(state, value));
}

// Ambient colour of light 0: grey for a wreck, red for an enemy of the viewer, else green.
D3DCOLORVALUE tint(CShip& ship, Integer viewer) {
  // The wreck test comes first, so a wrecked hostile ship is still grey.
  if (ship.Armor < 0) return D3DCOLORVALUE{0.25f, 0.25f, 0.25f, 0};
  if (ship.checkAIHostile(viewer)) return D3DCOLORVALUE{1.0f, 0.2f, 0.2f, 0};
  return D3DCOLORVALUE{0.2f, 1.0f, 0.2f, 0};
}
}  // namespace

void RenderTarg(Integer& viewer, Integer& shipIndex) {
  // A bad index or a missing or dead ship draws nothing and leaves the slot where it was.
  if (shipIndex < 0 || static_cast<size_t>(shipIndex) >= Ships.size()) return;
  CShip* ship = Ships[shipIndex].get();
  if (!ship || !ship->Exists) return;

  Direct3DDevice8* dev = D3DDevice.get();
  if (!dev) {
    reportTrapped("RenderTarg", vbErrorDescription(vberr::ObjectMissing));
    return;
  }
  // Saved before the try, so the catch can restore the states as well.
  const SavedDevice saved = save(*dev);
  // Tells the catch whether a scene is open and still needs EndScene.
  bool sceneOpen = false;
  try {
    if (!TargetRTS) vbRaise(vberr::ObjectMissing);
    vbCheckIndex(TargetSlot, 0, TargetSlots - 1);
    CShip& s = *ship;
    // 1-3. The picture's camera circles the ship.
    TargetOrbit += FrameTime / 2;
    // For example, 6.2 plus a 0.1 step gives 6.3, which wraps to 0.02.
    if (TargetOrbit > 6.28) TargetOrbit -= 6.28;
    // Subtracting the ship's heading keeps the orbit in step with the way the ship faces.
    const double a = TargetOrbit - s.r;
    const Long body = s.getShipBody();
    const double dist = body == sbCapital || body == sbFleshy ? 205 : 75;
    // The eye sits half a turn round from a, at a distance of 75 or 205. The ship's x and y map to
    // world x and z, and e is the height.
    const D3DVECTOR eye{static_cast<Single>(s.x + dist * std::cos(a + 3.14)), s.e,
                        static_cast<Single>(s.y + dist * std::sin(a + 3.14))};
    const D3DVECTOR target{s.x, s.e, s.y};
    CamUp = D3DVECTOR{0, 1, 0};
    // 4-5.
    const D3DVIEWPORT8 viewport{0, 0, TargetTexSize, TargetTexSize, 0.0f, 1.0f};
    checkHResult(TargetRTS->BeginScene(TargetSurf[TargetSlot], viewport));
    sceneOpen = true;
    set(*dev, D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    checkHResult(dev->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, makeRGB(0, 0, 0), 1.0f, 0));
    set(*dev, D3DRS_CULLMODE, D3DCULL_CCW);
    // 6.
    D3DXMatrixLookAtLH(MatView, eye, target, CamUp);
    checkHResult(dev->SetTransform(D3DTS_VIEW, MatView));
    // 7. Additive over black, no depth.
    set(*dev, D3DRS_ZENABLE, 0);
    set(*dev, D3DRS_ZWRITEENABLE, 0);
    set(*dev, D3DRS_ALPHABLENDENABLE, 1);
    checkHResult(dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE));
    set(*dev, D3DRS_SRCBLEND, D3DBLEND_ONE);
    set(*dev, D3DRS_DESTBLEND, D3DBLEND_ONE);
    // 8. The tint comes from light 0's ambient colour alone: lighting on, no global ambient.
    D3DLIGHT8 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Ambient = tint(s, viewer);
    light.Direction = D3DVECTOR{0, 0, 0};
    checkHResult(dev->SetLight(0, light));
    checkHResult(dev->LightEnable(0, true));
    for (int32_t i = 1; i <= 7; ++i) checkHResult(dev->LightEnable(i, false));
    set(*dev, D3DRS_LIGHTING, 1);
    set(*dev, D3DRS_AMBIENT, 0);
    // 9-10.
    Single distance = 5.0f;
    s.Render(distance);
    set(*dev, D3DRS_LIGHTING, 0);
    // Cleared first, so that a failing EndScene is not ended a second time in the catch.
    sceneOpen = false;
    checkHResult(TargetRTS->EndScene());
  } catch (const std::exception& e) {
    if (sceneOpen) TargetRTS->EndScene();
    restore(*dev, saved);
    reportTrapped("RenderTarg", errorText(e));
    return;
  }
  // 11-12.
  restore(*dev, saved);
  TargetUsed[TargetSlot] = 1;
  // With 4 slots, slot 3 wraps back to 0.
  TargetSlot = static_cast<Integer>((TargetSlot + 1) % TargetSlots);
}
