// CInterface confirmation dialogs (delete, save, load, purchase, sell, accept and cancel mission,
// quit) and the cheats-unlocked notices. Each is one screen state; the screen that opened it left
// what the action needs in the interface's pending members (curSlot, pendingShipType,
// pendingPrice, pendingSlot, chosenMission). Every dialog clears MouseClicked at the end of its frame.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "campaign/CMissionControl.h"
#include "campaign/CPlayer.h"
#include "campaign/SaveSlots.h"
#include "engine/CText.h"
#include "engine/GameGlobals.h"
#include "engine/MessageLog.h"
#include "engine/PlayerNotices.h"
#include "game/GameMod.h"
#include "interface/CInterface.h"
#include "interface/InterfaceHelpers.h"
#include "runtime/DateTime.h"
#include "runtime/ItemFile.h"
#include "runtime/Strings.h"
#include "runtime/VbError.h"
#include "ships/CShip.h"
#include "ships/CShipDef.h"

using interface_helpers::player;

namespace {
CShip& shipAt(Integer i) {
  if (i < 0 || static_cast<size_t>(i) >= Ships.size()) vbRaise(vberr::Subscript);
  if (!Ships[static_cast<size_t>(i)]) vbRaise(vberr::ObjectMissing);
  return *Ships[static_cast<size_t>(i)];
}

std::string shipTitle(Integer type) {
  if (type < 0 || static_cast<size_t>(type) >= ShipDefs.size()) vbRaise(vberr::Subscript);
  const auto& def = ShipDefs[static_cast<size_t>(type)];
  return def ? def->ShipTitle : std::string();
}

}  // namespace

void CInterface::drawYesCancel(const std::string& question, const D3DXVECTOR2& corner, Single width, bool yesNo,
                               Integer& result) {
  const Single x = corner.x, y = corner.y;
  CText& t = gameText();
  t.setColor(255, 255, 255);
  t.setSize(0.7f);
  t.drawText(x + width / 2, y + 40, question, 1, false, false);
  result = 0;
  if (drawButton(x + width / 2 - 100, y + 90, 80, yesNo ? "no" : "cancel", false)) result = 2;
  if (drawButton(x + width / 2 + 20, y + 90, 80, yesNo ? "yes" : "ok", false)) result = 1;
}

Integer CInterface::dialogFrame(const std::string& question, bool yesNo) {
  stopPlayerSteer();
  const D3DXVECTOR2 corner = rectToScreen(400, 150);
  Integer result = 0;
  drawYesCancel(question, corner, 400, yesNo, result);
  return result;
}

bool CInterface::withholdClickForNotice() {
  if (!firstPlayerNotice()) return false;
  const bool click = MouseClicked;
  MouseClicked = false;
  return click;
}

namespace {
constexpr Single NoticeTextWidth = 370;   // pixels of the box's width the text may cover
constexpr Single NoticeInkTop = 6;        // pixels from the box's top to the first line's glyphs
constexpr Single NoticeScreenMargin = 10;  // pixels kept free above and below the box
constexpr Single NoticeSizes[] = {0.5f, 0.45f, 0.4f, 0.35f, 0.3f};
constexpr Single GlyphCell = 32, GlyphHalf = 18, LineStep = 35, SpaceStep = 6;  // at size 1, as CText draws

// A text of a notice as the font can show it: printable ASCII, '?' for every other byte, and
// brackets as parentheses (a "[" would start an in-text code).
std::string noticeShown(const std::string& raw) {
  std::string s = printableName(raw);
  for (char& c : s) {
    if (c == '[') c = '(';
    if (c == ']') c = ')';
  }
  return s;
}

// The length of the unit of text at i: a three-character code or one character.
size_t unitLength(const std::string& s, size_t i) { return s[i] == '[' ? std::min<size_t>(3, s.size() - i) : 1; }

bool breaksAfter(char c) { return c == ' ' || c == '-' || c == '\\' || c == '/'; }

// The pen of a line drawn at size: a blank moves it SpaceStep, a glyph its table width, and each
// glyph's cell may reach GlyphCell past where the glyph starts. Codes ('[') move nothing.
struct NoticePen {
  Single size;
  Single pen = 0, right = 0;
  void add(char c) {
    if (c == '[') return;
    if (c == ' ') {
      pen += SpaceStep * size;
      return;
    }
    right = pen + GlyphCell * size;
    pen += CText::getCharWidth(c) * size;
  }
  Single width() const { return std::max(pen, right); }  // the line's glyph cells included
};

// A line being wrapped, unit by unit (a code or a character), with the width of every prefix.
class WrapLine {
 public:
  explicit WrapLine(Single size) : size_(size), pen_{size} {}
  void add(const std::string& unit) {
    const char c = unit[0];
    pen_.add(c);
    if (c != ' ' && c != '[') inked_ = pen_.width();
    text_ += unit;
    units_.push_back(Unit{text_.size(), pen_.width(), inked_});
  }
  Single width() const { return units_.empty() ? 0 : units_.back().width; }
  bool empty() const { return units_.empty(); }
  // Ends the line where it fits: after its last break that leaves it narrow enough, else after its
  // last unit that fits (at least one). Returns the line, blanks at its end dropped, and keeps the
  // rest, blanks at its start dropped.
  std::string cut(Single maxWidth) {
    size_t keep = 0, fits = 0;
    for (size_t k = 0; k < units_.size(); ++k) {
      const size_t begin = k == 0 ? 0 : units_[k - 1].end;
      if (units_[k].width <= maxWidth) fits = k + 1;
      if (breaksAfter(text_[begin]) && units_[k].inked <= maxWidth) keep = k + 1;
    }
    if (keep == 0) keep = std::max<size_t>(fits, 1);
    const size_t at = units_[keep - 1].end;
    std::string line = text_.substr(0, at), rest = text_.substr(at);
    clear();
    for (size_t i = rest.find_first_not_of(' '); i != std::string::npos && i < rest.size(); i += unitLength(rest, i))
      add(rest.substr(i, unitLength(rest, i)));
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
  }
  std::string finish() {
    std::string line = text_;
    while (!line.empty() && line.back() == ' ') line.pop_back();
    clear();
    return line;
  }

 private:
  struct Unit {
    size_t end;    // length of the line up to and with this unit
    Single width;  // width of the line up to and with this unit
    Single inked;  // the same without blanks at its end
  };
  void clear() {
    text_.clear();
    units_.clear();
    pen_ = NoticePen{size_};
    inked_ = 0;
  }
  Single size_;
  std::string text_;
  std::vector<Unit> units_;
  NoticePen pen_;
  Single inked_ = 0;  // the width up to the last glyph (blanks at the end left out)
};

// Greedy wrap by what is drawn: a line breaks after its last blank, hyphen or path separator that
// leaves it narrow enough, or, with none, after its last character that fits; blanks at a break
// are dropped.
std::vector<std::string> wrapNotice(const std::string& text, Single size) {
  std::vector<std::string> lines;
  WrapLine line(size);
  for (size_t i = 0; i < text.size(); i += unitLength(text, i)) {
    if (line.empty() && text[i] == ' ') continue;
    line.add(text.substr(i, unitLength(text, i)));
    while (line.width() > NoticeTextWidth) lines.push_back(line.cut(NoticeTextWidth));
  }
  if (std::string last = line.finish(); !last.empty()) lines.push_back(last);
  return lines;
}

// layoutNotice of the notice shown now; worked out again only when the text or the screen changes.
const CInterface::NoticeLayout& noticeLayoutFor(const std::string& text, Single screenHeight) {
  static std::string laidText;
  static Single laidHeight = -1;
  static CInterface::NoticeLayout layout;
  if (text != laidText || screenHeight != laidHeight) {
    layout = CInterface::layoutNotice(text, screenHeight);
    laidText = text;
    laidHeight = screenHeight;
  }
  return layout;
}
}  // namespace

Single CInterface::noticeLineWidth(const std::string& line, Single size) {
  NoticePen pen{size};
  for (size_t i = 0; i < line.size(); i += unitLength(line, i)) pen.add(line[i]);
  return pen.width();
}

CInterface::NoticeLayout CInterface::layoutNotice(const std::string& text, Single screenHeight) {
  const Single maxHeight = std::max<Single>(150, screenHeight - 2 * NoticeScreenMargin);
  NoticeLayout L;
  for (const Single size : NoticeSizes) {
    L.size = size;
    L.lines = wrapNotice(text, size);
    L.firstY = NoticeInkTop + GlyphHalf * size;
    const Single step = LineStep * size;
    // The button's frame starts one pixel below the last line's glyphs, at 110 at the least.
    const auto okFor = [&](size_t n) {
      return std::max<Single>(110, std::ceil(L.firstY + (n == 0 ? 0 : n - 1) * step + GlyphHalf * size) + 16);
    };
    L.okY = okFor(L.lines.size());
    L.height = L.okY + 40;
    if (L.height <= maxHeight) return L;
    if (size != NoticeSizes[std::size(NoticeSizes) - 1]) continue;
    // Even the smallest size does not fit: keep the lines that do, the last one marked as cut.
    size_t keep = L.lines.size();
    while (keep > 1 && okFor(keep) + 40 > maxHeight) --keep;
    L.lines.resize(keep);
    std::string& last = L.lines.back();
    while (!last.empty() && noticeLineWidth(last + "...", size) > NoticeTextWidth) last.pop_back();
    last += "...";
    L.okY = okFor(keep);
    L.height = L.okY + 40;
  }
  return L;
}

void CInterface::drawNotice(bool click) {
  const PlayerNotice* n = firstPlayerNotice();
  if (!n) return;
  MouseClicked = click;
  const NoticeLayout& L =
      noticeLayoutFor("[Y]" + noticeShown(n->title) + ":[y] " + noticeShown(n->text),
                      static_cast<Single>(ScreenHeight));
  const D3DXVECTOR2 corner = rectToScreen(NoticeWidth, L.height);
  CText& t = gameText();
  t.setColor(255, 255, 255);
  t.setSize(L.size);
  const Single centre = corner.x + NoticeWidth / 2;
  for (size_t i = 0; i < L.lines.size(); ++i)
    t.drawText(centre - noticeLineWidth(L.lines[i], L.size) / 2, corner.y + L.firstY + i * LineStep * L.size,
               L.lines[i], 0, false, i > 0);
  if (drawButton(corner.x + 160, corner.y + L.okY, 80, "ok", false)) dismissPlayerNotice();
  drawCursor();
  MouseClicked = false;
}

void CInterface::drawConfirmDelete() {
  const Long back = Window == msConfirmDeleteMenu ? msGameManager : msBank;
  const Integer result = dialogFrame("Delete: are you sure?", false);
  if (result == 1) {
    // A refused write leaves the slot as it was; the box closes and the slot screen tells why. The
    // marker goes where readers take the slot's "save.pnd" from (a committed save not yet put in
    // place included, so that it cannot bring the game back), through a link where that is one.
    const std::string file = SaveSlots::file(curSlot, -1);
    bool deleted = false;
    try {
      SaveSlots::writeFile(curSlot, -1, std::string(CPlayer::EmptySlotMarker) + "\r\n");
      deleted = true;
    } catch (const std::exception& e) {
      tellPlayer("slot " + std::to_string(curSlot + 1) + " not deleted (" + file + ")", errorText(e));
    }
    if (deleted) ReadSaveList();
  }
  if (result != 0) Window = back;
  MouseClicked = false;
}

bool CInterface::loadSlot() {
  try {
    player().Load(curSlot, playerShip, -1);
  } catch (const std::exception& e) {
    tellPlayer("game not loaded", errorText(e), "the game goes on as it was.");
    slotPreviewStale = true;
    return false;
  }
  InitBountyList();
  return true;
}

void CInterface::drawConfirmSave() {
  const Integer result = dialogFrame("[Y]Save:[y] are you sure?", false);
  if (result == 1) {
    // A refused save leaves the slot as it was; the bank tells why and can save again.
    bool saved = false;
    try {
      player().Save(curSlot, DateText(), playerShip, -1);
      saved = true;
    } catch (const std::exception& e) {
      tellPlayer("game not saved in slot " + std::to_string(curSlot + 1) + " (" + SaveSlots::folder(curSlot) + ")",
                 errorText(e));
    }
    if (saved) {
      saveIconTimer = 5.0f;
      ReadSaveList();
    }
  }
  if (result != 0) Window = msBank;
  MouseClicked = false;
}

void CInterface::drawConfirmLoad() {
  const Integer result = dialogFrame("[Y]Load:[y] are you sure?", false);
  if (result == 2) Window = msBank;
  if (result == 1) {
    Window = msBank;
    // A slot that cannot be read leaves the running game as it was, at the bank, and says why.
    if (loadSlot()) {
      Window = msNone;
      chosenSecondary = -1;
    }
  }
  MouseClicked = false;
}

void CInterface::drawConfirmPurchase() {
  const Integer result = dialogFrame(
      "Purchase [Y]" + shipTitle(pendingShipType) + "[y] for [G]$" + CStr(static_cast<double>(pendingPrice)) + "[g]?",
      false);
  if (result == 2) Window = msShipyard;
  if (result == 1) {
    CPlayer& p = player();
    p.Cash -= pendingPrice;
    if (pendingSlot < 0) {
      p.BuyNewShip(pendingShipType, 0);
    } else {
      vbCheckIndex(pendingSlot, 0, static_cast<long long>(SubPlayers.size()) - 1);
      if (!SubPlayers[static_cast<size_t>(pendingSlot)]) vbRaise(vberr::ObjectMissing);
      SubPlayers[static_cast<size_t>(pendingSlot)]->BuyNewShip(pendingShipType, 0);
    }
    Window = msNone;
    shipAt(playerShip).LandingFrame = 0;
  }
  MouseClicked = false;
}

void CInterface::drawConfirmSell() {
  const Integer result = dialogFrame(
      "Sell [Y]" + shipTitle(pendingShipType) + "[y] for [G]$" + CStr(static_cast<double>(pendingPrice)) + "[g]?",
      false);
  if (result == 2) Window = msShipyard;
  if (result == 1) {
    vbCheckIndex(pendingSlot, 0, static_cast<long long>(SubPlayers.size()) - 1);
    if (!SubPlayers[static_cast<size_t>(pendingSlot)]) vbRaise(vberr::ObjectMissing);
    player().Cash += pendingPrice;
    SubPlayers[static_cast<size_t>(pendingSlot)]->ShipType = -1;
    Window = msNone;
    shipAt(playerShip).LandingFrame = 0;
  }
  MouseClicked = false;
}

void CInterface::drawConfirmMission() {
  const bool offered = MissionControl && MissionControl->IsNodeMission(chosenMission);
  const std::string name = offered ? MissionControl->getMissionName(chosenMission) : std::string();
  const Integer result = dialogFrame("Accept Mission [Y]" + name + "[y]?", false);
  if (result == 2 || (result == 1 && !offered)) Window = msMissionControl;
  if (result == 1 && offered) {
    const Integer k = chosenMission;
    MissionControl->LoadMission(MissionControl->getMissionPath(k), MissionControl->getMissionRandom(k),
                                MissionControl->getMissionLanding(k));
    MissionControl->curMission = k;
    MissionControl->StartMission();
    Window = msNone;
    shipAt(playerShip).LandingFrame = 1001;
  }
  MouseClicked = false;
}

void CInterface::drawConfirmCancelMission() {
  const Integer result = dialogFrame("Cancel Mission?", true);
  if (result == 1) {
    if (!MissionControl) vbRaise(vberr::ObjectMissing);
    MissionControl->Reading = false;
    NeedMissionReinit = true;
    InitMissions();
  }
  if (result != 0) {
    Window = msNone;
    shipAt(playerShip).LandingFrame = 1001;
  }
  MouseClicked = false;
}

void CInterface::drawConfirmQuit() {
  const Integer result = dialogFrame("Quit to Main Menu?", false);
  if (result == 2) Window = msNone;
  drawCursor();
  MouseClicked = false;
  // Last: newGame replaces this interface object (the dispatcher keeps it alive for the pass).
  if (result == 1) newGame(true, false);
}

void CInterface::drawCheatsUnlocked() {
  stopPlayerSteer();
  const D3DXVECTOR2 corner = rectToScreen(400, 150);
  const bool slowMo = Window == msSloMoUnlocked;
  CText& t = gameText();
  t.setColor(255, 255, 255);
  t.setSize(0.7f);
  t.makeBlock(320, slowMo ? "[Y]unlocked cheats:[y] slo mo mode!"
                          : "[Y]unlocked cheats:[y] god mode, infinite ammo, infinite cash!");
  t.drawBlock(corner.x + 200, corner.y + 30, 1);
  if (drawButton(corner.x + 160, corner.y + 90, 80, "ok", false)) {
    CPlayer& p = player();
    if (slowMo) {
      p.setHasCheat(3, 1);
    } else {
      for (Long i = 0; i < 3; ++i) p.setHasCheat(i, 1);
    }
    // The cheats stay unlocked in the record; a refused write is a notice over the flight.
    p.storeCheats();
    Window = msNone;
  }
  drawCursor();
  MouseClicked = false;
}
