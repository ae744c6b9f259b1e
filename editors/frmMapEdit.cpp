/*
 * Runs the map editor window and passes control values into a CMapEditor for the chosen sector
 * (CurSector) and structure slot (CurSlot). ShowSection and ShowSlot fill the controls from the
 * editor inside a FillGuard on filling_; every change handler returns while filling_ is set, so a
 * refresh never writes back into the map. Sector bar changes go to the editor at once and are also
 * flagged in sectorMoved_ for UpdateSection. For each slot, link text that cannot be stored as
 * typed is kept in linkTyped_ and shown again; a save is refused when that text is out of range
 * and otherwise reports it. Load and Save check the name first, and Save asks replace_ before it
 * overwrites a file.
 */
#include "editors/frmMapEdit.h"

#include <algorithm>
#include <exception>

#include "editors/CMapEditor.h"
#include "editors/EditorMod.h"
#include "engine/MessageLog.h"
#include "runtime/Numbers.h"
#include "runtime/Strings.h"
#include "runtime/VbError.h"

namespace {
// The list index that shows value, or no choice when the list has no such entry.
Integer listIndexOf(const ComboBox& combo, Long value) {
  // For example, a fog value of 7 in a five-entry list gives -1, and a negative value also gives
  // -1.
  return value >= 0 && value < combo.listCount() ? static_cast<Integer>(value) : -1;
}

// Rounds with roundHalfEven and clamps into -32768..32767, so 40000.4 sets a bar to 32767.
Integer barValue(double v) { return static_cast<Integer>(std::clamp(roundHalfEven(v), -32768.0, 32767.0)); }
}  // namespace

// The type combo's list index is the structure type plus 1 (see ShowSlot and cmbStructType_Click),
// so index 0 stands for type -1.
std::vector<std::string> FrmMapEdit::structNames() {
  return {"None",        "PlanetWare", "AmazingDinner", "Landing",         "GenBuild1",    "TallBuild",
          "Catwalk",     "Catwalk2",   "GasBlaster",    "TallBuild2",      "GenBuild2",    "ShipYard",
          "ShopperMart", "PleasantTrading", "TriggerHappy", "CloseWalk", "CloseWalk2",   "FirstBank",
          "IndyControl", "NinjaControl",    "Gasbag",       "Cybuild",   "Cross"};
}

FrmMapEdit::FrmMapEdit(CMapEditor& editor) : Form("Map Editor"), editor_(editor) {
  // The name, title, Load and Save share the first row, the sector bars go two by two: the window
  // fits an 800 x 600 screen.
  txtTitle.sameLine = Command1.sameLine = Command2.sameLine = true;
  yScroll.sameLine = scaleScroll.sameLine = true;
  lblStatus.wrap = true;
  cmbFog.sameLine = cmbFX.sameLine = true;
  cmdUpdate.sameLine = true;
  for (ScrollBar* bar : {&SXscroll, &SYScroll, &SZScroll}) bar->sameLine = true;

  onLoad = [this] { Form_Load(); };
  Command1.onClick = [this] { Command1_Click(); };
  Command2.onClick = [this] { Command2_Click(); };
  cmdUpdate.onClick = [this] { cmdUpdate_Click(); };
  rScroll.onChange = [this] { colourChange(rScroll, ColR, &CMapEditor::setRed); };
  gScroll.onChange = [this] { colourChange(gScroll, ColG, &CMapEditor::setGreen); };
  bScroll.onChange = [this] { colourChange(bScroll, ColB, &CMapEditor::setBlue); };
  // The same handler serves a pick from the list and typed text; typed text that matches no entry
  // gives index -1 and is ignored.
  cmbWeather.onClick = cmbWeather.onChange = [this] { atmosphereChange(cmbWeather, &CMapEditor::setWeather); };
  cmbFog.onClick = cmbFog.onChange = [this] { atmosphereChange(cmbFog, &CMapEditor::setFog); };
  cmbFX.onClick = cmbFX.onChange = [this] { atmosphereChange(cmbFX, &CMapEditor::setFX); };
  optSec.onClick = [this](Integer i) { optSec_Click(i); };
  xScroll.onChange = [this] { sectorChange(0); };
  yScroll.onChange = [this] { sectorChange(1); };
  RotScroll.onChange = [this] { sectorChange(2); };
  scaleScroll.onChange = [this] { sectorChange(3); };
  optStruct.onClick = [this](Integer i) { optStruct_Click(i); };
  cmbStructType.onClick = [this] { cmbStructType_Click(); };
  SXscroll.onChange = [this] { slotChange(0); };
  SYScroll.onChange = [this] { slotChange(1); };
  SZScroll.onChange = [this] { slotChange(2); };
  txtLink.onChange = [this] { txtLink_Change(); };
}

void FrmMapEdit::Form_Load() {
  optSec(0).setValue(true);
  optStruct(0).setValue(true);
}

// An empty text clears the status line without adding anything to the message log.
void FrmMapEdit::report(const std::string& text) {
  lblStatus.setCaption(text);
  if (!text.empty()) addMessage("Map Editor: " + text, false);
}

// The form's copy of the colour is updated first, then passed through the given CMapEditor setter.
void FrmMapEdit::colourChange(ScrollBar& bar, Integer& var, void (CMapEditor::*set)(Integer)) {
  if (filling_) return;
  var = bar.value();
  (editor_.*set)(var);
}

void FrmMapEdit::atmosphereChange(const ComboBox& combo, void (CMapEditor::*set)(Long)) {
  if (filling_ || combo.listIndex() < 0) return;  // typed text that names no entry stores nothing
  (editor_.*set)(combo.listIndex());
}

// which is 0 = x, 1 = y, 2 = rotation and anything else = scale. Each change is written to the
// current sector at once and flagged, so UpdateSection applies it again.
void FrmMapEdit::sectorChange(int which) {
  if (filling_) return;
  sectorMoved_[static_cast<size_t>(which)] = true;
  switch (which) {
    case 0:
      SecX = xScroll.value();
      editor_.setScrollx(CurSector, SecX);
      break;
    case 1:
      SecY = yScroll.value();
      editor_.setScrolly(CurSector, SecY);
      break;
    case 2:
      SecR = RotScroll.value();
      editor_.setScrollR(CurSector, SecR);
      break;
    default:
      SecScale = scaleScroll.value();
      editor_.setScrollScale(CurSector, SecScale);
      break;
  }
}

void FrmMapEdit::cmdUpdate_Click() { UpdateSection(); }

void FrmMapEdit::UpdateSection() {
  // The bars the user moved are already in the sector; the others only show it.
  if (sectorMoved_[0]) editor_.setScrollx(CurSector, SecX);
  if (sectorMoved_[1]) editor_.setScrolly(CurSector, SecY);
  if (sectorMoved_[2]) editor_.setScrollR(CurSector, SecR);
  if (sectorMoved_[3]) editor_.setScrollScale(CurSector, SecScale);
  // The texture box is applied on every Update, whether or not it was edited.
  editor_.setTexture(CurSector, txtBitmap.text());
}

// Editing is set before ShowSection reloads every control for the newly chosen sector.
void FrmMapEdit::optSec_Click(Integer i) {
  CurSector = i;
  editor_.Editing = i;
  ShowSection();
}

void FrmMapEdit::ShowSection() {
  // While fill is alive, the setValue calls below fire onChange handlers that return at once.
  FillGuard fill(filling_);
  sectorMoved_.fill(false);
  SecX = barValue(editor_.getScrollX(CurSector));
  SecY = barValue(editor_.getScrollY(CurSector));
  SecR = barValue(editor_.getScrollR(CurSector));
  SecScale = barValue(editor_.getScrollScale(CurSector));
  RotScroll.setValue(SecR);
  scaleScroll.setValue(SecScale);
  xScroll.setValue(SecX);
  yScroll.setValue(SecY);
  txtBitmap.setText(editor_.getTexture(CurSector));
  // The colours and the atmosphere lists are read without a sector, so they are the map's own
  // values and are shown again each time.
  ColR = barValue(editor_.getRed());
  ColG = barValue(editor_.getGreen());
  ColB = barValue(editor_.getBlue());
  rScroll.setValue(ColR);
  gScroll.setValue(ColG);
  bScroll.setValue(ColB);
  // A stored value outside the list leaves the combo with no choice and does not change the map.
  cmbWeather.setListIndex(listIndexOf(cmbWeather, editor_.getWeather()));
  cmbFog.setListIndex(listIndexOf(cmbFog, editor_.getFog()));
  cmbFX.setListIndex(listIndexOf(cmbFX, editor_.getFX()));
}

void FrmMapEdit::optStruct_Click(Integer i) {
  CurSlot = i;
  ShowSlot();
  editor_.sEditing = CurSlot;
}

void FrmMapEdit::ShowSlot() {
  FillGuard fill(filling_);
  const D3DVECTOR pos = editor_.getStructPos(CurSlot);
  SlotX = barValue(pos.x);
  SlotY = barValue(pos.y);
  SlotZ = barValue(pos.z);
  SXscroll.setValue(SlotX);
  SYScroll.setValue(SlotY);
  SZScroll.setValue(SlotZ);
  lblSX.setCaption(CStr(SlotX));
  lblSY.setCaption(CStr(SlotY));
  lblSZ.setCaption(CStr(SlotZ));
  // The type is clamped so that adding 1 cannot overflow: type -1 selects index 0 and type 3
  // selects index 4.
  SlotType = static_cast<Integer>(std::clamp<Long>(editor_.getStructType(CurSlot), -1, 32767));
  cmbStructType.setListIndex(listIndexOf(cmbStructType, SlotType + 1L));
  // A link the slot does not hold as typed stays in the box until it is mended.
  const auto& typed = linkTyped_[static_cast<size_t>(CurSlot)];
  txtLink.setText(typed ? *typed : CStr(editor_.getStructLink(CurSlot)));
}

void FrmMapEdit::slotChange(int axis) {
  if (filling_) return;
  // Only the moved component changes; the others keep the slot's stored values.
  D3DVECTOR pos = editor_.getStructPos(CurSlot);
  ScrollBar& bar = axis == 0 ? SXscroll : axis == 1 ? SYScroll : SZScroll;
  Label& caption = axis == 0 ? lblSX : axis == 1 ? lblSY : lblSZ;
  const Integer v = bar.value();
  if (axis == 0) SlotX = v, pos.x = v;
  if (axis == 1) SlotY = v, pos.y = v;
  if (axis == 2) SlotZ = v, pos.z = v;
  editor_.setStructPos(CurSlot, pos.x, pos.y, pos.z);
  caption.setCaption(CStr(v));
}

void FrmMapEdit::cmbStructType_Click() {
  if (filling_ || cmbStructType.listIndex() < 0) return;
  // Undoes the +1 shift, so index 0 stores type -1.
  SlotType = static_cast<Integer>(cmbStructType.listIndex() - 1);
  editor_.setStructType(CurSlot, SlotType);
}

void FrmMapEdit::txtLink_Change() {
  if (filling_) return;
  const std::string text = txtLink.text();
  // No value means the text lies beyond -32768..32767; the slot then keeps its old link and the
  // typed text is remembered for saving and redisplay.
  const auto link = editorInteger(text);
  const size_t slot = static_cast<size_t>(CurSlot);
  if (!link) {
    linkTyped_[slot] = text;
    report("Link " + text + " lies beyond -32768..32767; the slot keeps " + CStr(editor_.getStructLink(CurSlot)) +
           ".");
    // Records which status text this link message produced, so that a later valid link clears only
    // that message and not some other report.
    linkToldAt_ = lblStatus.caption();
    return;
  }
  editor_.setStructLink(CurSlot, *link);
  // The text gave a value, but only plain number text clears the remembered entry. Other text is
  // stored as its value and kept, so Save can note how it was read.
  if (isEditorNumber(text)) {
    linkTyped_[slot].reset();
    if (!linkToldAt_.empty() && lblStatus.caption() == linkToldAt_) report("");  // the typed link now holds
    linkToldAt_.clear();
  } else {
    linkTyped_[slot] = text;
    report("Link \"" + text + "\" is not a number: the slot's link is " + CStr(*link) + ".");
    linkToldAt_ = lblStatus.caption();
  }
}

// Counts from 1 for the user: slot 0 is "slot 1".
std::string FrmMapEdit::slotName(size_t slot) { return "slot " + CStr(static_cast<Long>(slot + 1)); }

// Returns false and reports the problem when any slot's remembered link is out of range, which
// blocks the save. Otherwise it collects notes such as Link of slot 2 "x" as 5, separated by "; ".
bool FrmMapEdit::linksToSave(std::string& notes) {
  notes.clear();
  for (size_t slot = 0; slot < linkTyped_.size(); ++slot) {
    if (!linkTyped_[slot]) continue;
    const std::string& text = *linkTyped_[slot];
    const Integer held = editor_.getStructLink(static_cast<Integer>(slot));
    if (!editorInteger(text)) {
      report("Not saved: the Link of " + slotName(slot) + ", " + text + ", lies beyond -32768..32767 (the slot holds " +
             CStr(held) + ").");
      return false;
    }
    notes += (notes.empty() ? "" : "; ") + std::string("Link of ") + slotName(slot) + " \"" + text + "\" as " +
             CStr(held);
  }
  return true;
}

void FrmMapEdit::Command1_Click() {
  // replace_ hears of the press even when the name is then refused.
  replace_.loadPressed();
  const std::string refused = checkEditorName(txtName.text());
  if (!refused.empty()) {
    report("Not loaded: " + refused);
    return;
  }
  editor_.setName(txtName.text());
  const bool loaded = editor_.LoadMap();
  if (!loaded) report("Load failed: \\maps\\" + txtName.text() + ".pnd could not be read; the map is unchanged.");
  // The remembered typed links and the name replace_ holds change only on a successful load. A
  // failed load keeps them, and its report stays on the status line because the refreshes below
  // report nothing.
  if (loaded) {
    replace_.holds(editor_.getName());
    for (auto& typed : linkTyped_) typed.reset();
  }
  txtTitle.setText(editor_.getTitle());
  ShowSection();
  ShowSlot();  // the structure panel shows the loaded map's slot
  if (loaded) report("Loaded " + editor_.getName() + ".");
}

void FrmMapEdit::Command2_Click() {
  const std::string refused = checkEditorName(txtName.text());
  if (!refused.empty()) {
    report("Not saved: " + refused);
    return;
  }
  std::string notes;
  if (!linksToSave(notes)) return;
  const std::string name = txtName.text();
  // The name and title are passed to the editor before replace_ decides, so they change even when
  // the write is refused.
  editor_.setName(name);
  editor_.setTitle(txtTitle.text());
  std::string question;
  // replace_ gets the name, whether the file exists and its path. When it refuses, its question is
  // shown and nothing is written.
  if (!replace_.mayWrite(name, editor_.hasFile(), "\\maps\\" + name + ".pnd", question)) {
    report(question);
    return;
  }
  try {
    editor_.SaveMap();
    replace_.holds(name);
    report("Saved " + name + "." + (notes.empty() ? "" : " Not numbers, saved as read: " + notes + "."));
  } catch (const std::exception& e) {
    report(std::string("Save failed: ") + errorText(e));
  }
}
