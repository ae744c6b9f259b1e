/*
 * Edits one structure definition and previews it. EditDef holds the definition; most getters and
 * setters forward to it, and PreviewStruct is a separate object that takes a copy of EditDef only
 * when setDef is called from Init or UpdateStruct. Init must run before Move and Render: it
 * creates the form, the interface, ship slot 0 and the preview ship that those frames use. Move
 * turns the orbit camera from pointer steps and drives the preview ship. Render draws the solid
 * scene first, then the faded parts and sprites without depth writes.
 */
#include "editors/CStructEditor.h"

#include <algorithm>
#include <exception>

#include "editors/EditorMod.h"
#include "editors/frmStructEdit.h"
#include "engine/GameGlobals.h"
#include "engine/MessageLog.h"
#include "engine/RenderMod.h"
#include "engine/modDirectX.h"
#include "interface/CInterface.h"
#include "levels/CStruct.h"
#include "levels/CStructDef.h"
#include "runtime/Paths.h"
#include "runtime/VbError.h"
#include "ships/CShip.h"
#include "ships/CShipDef.h"
#include "sprites/SpriteMod.h"

// The one shared editor instance.
std::shared_ptr<CStructEditor> StructEditor;

// Both objects exist from construction, so every forwarding method below can dereference them
// without a check.
CStructEditor::CStructEditor() : PreviewStruct(std::make_unique<CStruct>()), EditDef(std::make_unique<CStructDef>()) {}
CStructEditor::~CStructEditor() = default;

namespace {
// Rounds with roundHalfEven, then clamps into -32768..32767, so a light at x = 40000.4 reads
// 32767.
Integer whole(Single v) { return static_cast<Integer>(std::clamp(roundHalfEven(v), -32768.0, 32767.0)); }
}  // namespace

void CStructEditor::setPOSVals(Integer light, Single x, Single y, Single z) { EditDef->setLightPos(light, x, y, z); }
void CStructEditor::setLightType(Integer light, Long type) { EditDef->setLightType(light, type); }
Long CStructEditor::getLightType(Integer light) const { return EditDef->getLightType(light); }
D3DVECTOR CStructEditor::getLightPos(Integer light) const { return EditDef->getLightPos(light); }
Integer CStructEditor::getXVal(Integer light) const { return whole(EditDef->getLightPos(light).x); }
Integer CStructEditor::getYVal(Integer light) const { return whole(EditDef->getLightPos(light).y); }
Integer CStructEditor::getZVal(Integer light) const { return whole(EditDef->getLightPos(light).z); }
void CStructEditor::SaveDef() { EditDef->Save(); }
void CStructEditor::LoadDef() { EditDef->Load(); }
bool CStructEditor::hasFile() const { return fileExists(resolvePath(EditDef->filePath())); }
std::string CStructEditor::getName() const { return EditDef->sName; }
std::string CStructEditor::getTitle() const { return EditDef->Title; }
std::string CStructEditor::getModel() const { return EditDef->ModelName; }
std::string CStructEditor::getTexture() const { return EditDef->TextureName; }
Integer CStructEditor::getTotalLights() const { return EditDef->totalLights; }
Integer CStructEditor::getZOff() const { return EditDef->zOff; }
D3DVECTOR CStructEditor::getScale() const { return EditDef->getScale(); }
void CStructEditor::setName(const std::string& name) { EditDef->sName = name; }
Long CStructEditor::getType() const { return EditDef->getType(); }

// Changes only EditDef; the preview keeps its old copy until UpdateStruct runs.
void CStructEditor::setVals(const std::string& name, Integer lightCount, const std::string& model,
                            const std::string& texture, Integer vOff, const D3DVECTOR& scale, Long type,
                            const std::string& title) {
  EditDef->Title = title;
  EditDef->sName = name;
  EditDef->totalLights = lightCount;
  EditDef->ModelName = model;
  EditDef->TextureName = texture;
  EditDef->zOff = vOff;
  EditDef->setScale(scale);
  EditDef->setType(type);
}

void CStructEditor::UpdateStruct() { PreviewStruct->setDef(*EditDef); }

void CStructEditor::Init() {
  ViewDistance = 1000;
  // Makes sure Ships has a slot 0 before it is overwritten below.
  if (Ships.empty()) Ships.resize(1);
  Ships[0] = std::make_shared<CShip>();
  Ships[0]->Init(0);
  GameInterface = std::make_shared<CInterface>();
  form_ = std::make_unique<FrmStructEdit>(*this);
  form_->show();
  form_->txtName.setText("parts");
  form_->lights.setValue(1);
  EditDef->sName = "parts";
  // A failed definition load is kept as text rather than raised, so the preview and the form are
  // still set up; the form then shows the failure.
  std::string failed;
  try {
    EditDef->Load();
  } catch (const std::exception& e) {
    failed = errorText(e);
  }
  // Runs whether or not Load succeeded, so the preview shows whatever EditDef holds at this point.
  PreviewStruct->setDef(*EditDef);
  PreviewShipDef = std::make_unique<CShipDef>();
  PreviewShip = std::make_shared<CShip>();
  PreviewShipDef->ShipName = "phantom";
  try {
    PreviewShipDef->ReadDef();
  } catch (const std::exception& e) {
    // A missing preview ship is only logged; the ship is still initialised from whatever the
    // definition holds.
    addMessage(std::string("Struct Editor: the preview ship: ") + errorText(e), false);
  }
  PreviewShip->Init(0);
  PreviewShip->setDef(*PreviewShipDef);
  PreviewShip->UpdateFromDef();
  PreviewShip->y = 300;
  // The form is told it holds the "parts" file only after a successful load.
  if (failed.empty()) form_->holdsFile(EditDef->sName);
  form_->fillFromDef(failed.empty() ? "" : "Load failed: " + failed);
}

void CStructEditor::Move() {
  const PointerStep step = trackEditorPointer();
  // A pointer step of 100 across and 5 up changes ViewAngle by 2 and ViewHeight by 20.
  ViewAngle += step.dx / 50;
  ViewHeight += step.dy * 4;
  if (PreviewShip) {
    PreviewShip->Steering = 10;
    PreviewShip->keyThrust = true;
    PreviewShip->Move();
  }
  PreviewStruct->Move(true);
  setOrbitCamera(ViewAngle, ViewHeight, ViewDistance);
  MoveSprites();
}

void CStructEditor::Render() {
  setQuickRMode(rpFogged, 200, 200, 200, 200);
  PreviewStruct->Render();
  if (PreviewShip) {
    Single distance = -1.0f;
    PreviewShip->Render(distance);
  }
  // With depth writes off, FadeRender and the sorted sprites are still hidden behind solid
  // geometry but do not hide one another; depth writes are turned back on afterwards.
  checkHResult(device().SetRenderState(D3DRS_ZWRITEENABLE, 0));
  PreviewStruct->FadeRender();
  SortSprites();
  RenderSpriteListA();
  checkHResult(device().SetRenderState(D3DRS_ZWRITEENABLE, 1));
}
