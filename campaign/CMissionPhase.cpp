/*
 * Compiles mission script text into ScriptLine records and runs them a few per frame. AddLine
 * looks up each line's keyword in a table that gives its command code and a pattern for turning
 * the comma-separated fields into up to four argument strings. After StartRead, doRead runs once
 * per frame: it counts down the time limit, the directive and the wait, then calls runLine on one
 * line after another until one yields. Jumps go through findTag and gotoTag, and faults go through
 * scriptFault, which logs each distinct one once per load.
 */
#include "campaign/CMissionPhase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "campaign/CMissionControl.h"
#include "campaign/CPlayer.h"
#include "campaign/CWorld.h"
#include "engine/CText.h"
#include "engine/GameGlobals.h"
#include "engine/MessageLog.h"
#include "engine/PlayerNotices.h"
#include "interface/CInterface.h"
#include "levels/CMap.h"
#include "runtime/Strings.h"
#include "ships/CShip.h"

namespace {

// Command codes (the numbers scripts compile to).
enum Cmd : Long {
  // Values count up from 0 in the order listed; cIfHasRscGoto is pinned at 43, so code 42 has no
  // command and the last four take 43 to 46.
  cWait = 0, cPass, cFail, cSpawn, cDir, cTag, cGoto, cPrint, cGotoPhase, cIfTrueGoto, cIfFalseGoto, cIfPathGoto,
  cPopup, cLinkLanding, cTimeLim, cPayMe, cKillTimer, cClearOut, cLock, cUnlock, cMakeHostile, cMakeFriendly,
  cIfPathNotGoto, cAutoEvac, cUnclear, cForceFriend, cSpawnXY, cSpecialGift, cTimerLink, cExplodeWarp,
  cMakeMeBlarg, cTotalHeal, cSpawnUp, cForceEvac, cMakeMotama, cMakeIshuo, cPopFoc, cRollCredits,
  cIfEquippedGoto, cIfSecondaryGoto, cIfPlunderGoto, cIfHasDestGoto, cIfHasRscGoto = 43, cIfHasNoRscGoto,
  cIfHasCapitalGoto, cIfHasNotCapitalGoto
};

// How a command's fields become its arguments.
enum Pattern { pRest, pNone, pF1, pF2, pPopup, pSpawn, pSpawnXY, pPopFoc };

// One entry of the keyword table: the exact lower-case word, the code it compiles to and the
// pattern that fills its arguments.
struct Keyword {
  const char* word;
  Long code;
  Pattern pattern;
};

// AddLine matches these words exactly and with case; "*" is a second spelling of "tag". pRest
// keeps the whole text after the keyword, pF1 and pF2 take the first one or two fields, and the
// other patterns are laid out in AddLine.
constexpr Keyword Keywords[] = {
    {"wait", cWait, pRest},                 {"pass", cPass, pNone},
    {"fail", cFail, pNone},                 {"spawn", cSpawn, pSpawn},
    {"dir", cDir, pRest},                   {"tag", cTag, pRest},
    {"*", cTag, pRest},                     {"goto", cGoto, pRest},
    {"print", cPrint, pRest},               {"gotophase", cGotoPhase, pRest},
    {"iftruegoto", cIfTrueGoto, pF2},       {"iffalsegoto", cIfFalseGoto, pF2},
    {"ifpathgoto", cIfPathGoto, pF2},       {"popup", cPopup, pPopup},
    {"linklanding", cLinkLanding, pF2},     {"timelim", cTimeLim, pF1},
    {"payme", cPayMe, pRest},               {"killtimer", cKillTimer, pNone},
    {"clearout", cClearOut, pNone},         {"lock", cLock, pNone},
    {"unlock", cUnlock, pNone},             {"makehostile", cMakeHostile, pRest},
    {"makefriendly", cMakeFriendly, pRest}, {"ifpathnotgoto", cIfPathNotGoto, pF2},
    {"autoevac", cAutoEvac, pRest},         {"unclear", cUnclear, pNone},
    {"forcefriend", cForceFriend, pRest},   {"spawnxy", cSpawnXY, pSpawnXY},
    {"specialgift", cSpecialGift, pF2},     {"timerlink", cTimerLink, pF2},
    {"explodewarp", cExplodeWarp, pNone},   {"makemeblarg", cMakeMeBlarg, pRest},
    {"totalheal", cTotalHeal, pRest},       {"spawnup", cSpawnUp, pSpawnXY},
    {"forceevac", cForceEvac, pRest},       {"makemotama", cMakeMotama, pRest},
    {"makeishuo", cMakeIshuo, pRest},       {"popfoc", cPopFoc, pPopFoc},
    {"rollcredits", cRollCredits, pNone},   {"ifequippedgoto", cIfEquippedGoto, pF1},
    {"ifsecondarygoto", cIfSecondaryGoto, pF1}, {"ifplundergoto", cIfPlunderGoto, pF1},
    {"ifhasdestgoto", cIfHasDestGoto, pF1}, {"ifhasrscgoto", cIfHasRscGoto, pF1},
    {"ifhasnorscgoto", cIfHasNoRscGoto, pF1}, {"ifhascapitalgoto", cIfHasCapitalGoto, pF1},
    {"ifhasnotcapitalgoto", cIfHasNotCapitalGoto, pF1},
};

struct Landing {
  const char* word;
  Long type;
};

// Several words map to one StructType; for example "gas" and "gasblaster" both give 4.
constexpr Landing Landings[] = {
    {"hardware", 0},   {"planethardware", 0}, {"parts", 0},       {"restaurant", 1},     {"rest", 1},
    {"dinner", 1},     {"gas", 4},            {"gasblaster", 4},  {"ships", 5},          {"shipyard", 5},
    {"shopping", 6},   {"shoppermart", 6},    {"ultramart", 6},   {"mart", 6},           {"ammo", 7},
    {"ammodepot", 7},  {"hut", 8},            {"trading", 8},     {"bank", 9},           {"firstbank", 9},
    {"missioncontrol", 10}, {"mcontrol", 10}, {"control", 10},
};

// The number of lines one doRead call may run before the loop is cut.
constexpr int LoopGuard = 1000;
// The ship body value that the capital-ship tests in runLine compare getShipBody against.
constexpr Long CapitalBody = 3;

// Strips only spaces and tabs from both ends, so "\t wait 2 " becomes "wait 2". An all-blank
// string gives "", which AddLine drops.
std::string trimBlanks(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
  return s.substr(a, b - a);
}

// Field k (1-based) of the comma-separated remainder, "" when there is none; toEnd keeps the
// commas of the fields after it.
std::string field(const std::vector<std::string>& fields, size_t k, bool toEnd = false) {
  if (k == 0 || k > fields.size()) return "";
  if (!toEnd) return fields[k - 1];
  std::string s = fields[k - 1];
  for (size_t i = k; i < fields.size(); ++i) s += "," + fields[i];
  return s;
}

// Splits on every comma and trims nothing. Text without a comma, including the empty string, gives
// one field, so a line always has at least one field. For example, "a, b,,c" gives "a", " b", ""
// and "c".
std::vector<std::string> splitFields(const std::string& rest) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t comma = rest.find(',', start);
    out.push_back(rest.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

// Trims the unit word and turns "null", in any case, into the empty unit.
std::string unitField(const std::string& raw) {
  std::string u = Trim(raw);
  return LCase(u) == "null" ? std::string() : u;
}

// Gives null for an index outside Ships, including the -1 that findShip returns for no match, so
// findShip can feed straight into it.
CShip* shipAt(Integer i) {
  if (i < 0 || static_cast<size_t>(i) >= Ships.size()) return nullptr;
  return Ships[static_cast<size_t>(i)].get();
}

// Index 0 of Ships is taken as the player's ship.
CShip* playerShip() { return shipAt(0); }

// A script number: the leading-number rule, limited to what a Single holds.
Single number(const std::string& s) {
  // The value is clamped to the largest Single before the narrowing cast, so a huge literal cannot
  // overflow the float.
  const double v = Val(s);
  const double lim = std::numeric_limits<Single>::max();
  return static_cast<Single>(std::clamp(v, -lim, lim));
}

void logMessage(const std::string& text) { addMessage(text, false); }

const char* const NoJump = "The script goes on without the jump";

}  // namespace

// Code 0 is cWait with an empty argument. AddLine only replaces a line whose code is -1, so lines
// added before any Reset follow this one.
CMissionPhase::CMissionPhase() { Lines.push_back(ScriptLine{0, {}}); }

// The comparison is exact; the caller lower-cases the script word first.
Long CMissionPhase::landingType(const std::string& word) {
  for (const Landing& l : Landings)
    if (word == l.word) return l.type;
  return -1;
}

Integer CMissionPhase::findShip(const std::string& tag) {
  const std::string want = LCase(tag);
  // The loop does not stop at a match, so with duplicate tags the highest index wins. Null ships
  // and ships that do not Exist are skipped.
  Integer found = -1;
  for (size_t i = 0; i < Ships.size(); ++i) {
    const CShip* s = Ships[i].get();
    if (s && s->Exists && LCase(s->getTag()) == want) found = static_cast<Integer>(i);
  }
  return found;
}

void CMissionPhase::AddLine(const std::string& text, Long fileLine) {
  std::string line = trimBlanks(text);
  if (line.empty()) return;
  // Only the first space ends the keyword; any further spaces stay at the front of rest.
  const size_t space = line.find(' ');
  const std::string word = line.substr(0, space);
  const std::string rest = space == std::string::npos ? std::string() : line.substr(space + 1);
  const Keyword* kw = nullptr;
  for (const Keyword& k : Keywords)
    if (word == k.word) kw = &k;
  // Unknown keywords, including wrong-case ones such as "Wait", are dropped without a fault.
  if (!kw) return;

  ScriptLine sl;
  sl.code = kw->code;
  sl.fileLine = fileLine;
  const std::vector<std::string> f = splitFields(rest);
  auto& a = sl.args;
  switch (kw->pattern) {
    case pRest: a[0] = rest; break;
    case pNone: break;
    case pF1: a[0] = field(f, 1); break;
    // For example, "iftruegoto seen, found" gives a[0] "seen" and a[1] "found". The first field is
    // not trimmed, so a blank before the comma becomes part of the flag name.
    case pF2: a[0] = field(f, 1); a[1] = Trim(field(f, 2)); break;
    // The text takes every field from the second on, rejoined with its commas, so a popup may
    // contain commas.
    case pPopup: a[0] = field(f, 1); a[1] = Trim(field(f, 2, true)); break;
    // The tag comes first, then the unit, then a number: "spawn boss, null, 90" gives a[0] "boss",
    // a[1] "" and a[2] "90".
    case pSpawn: a[0] = field(f, 1); a[1] = unitField(field(f, 2)); a[2] = Trim(field(f, 3)); break;
    case pSpawnXY:
      // x from field 3 and y from field 4; a line without a fourth field places the ship at y = x.
      a[0] = field(f, 1);
      a[1] = unitField(field(f, 2));
      a[2] = Trim(field(f, 3));
      a[3] = f.size() >= 4 ? Trim(field(f, 4)) : a[2];
      break;
    // Field 2 is the tag of the focus ship, which runLine trims; the text is field 3 onwards,
    // commas kept.
    case pPopFoc: a[0] = field(f, 1); a[1] = field(f, 2); a[2] = Trim(field(f, 3, true)); break;
  }
  // A phase after Reset holds a single -1 line, which the first compiled line replaces rather than
  // follows.
  if (Lines.size() == 1 && Lines[0].code == -1)
    Lines[0] = sl;
  else
    Lines.push_back(sl);
}

void CMissionPhase::Reset() {
  // Leaves one placeholder line with code -1, not the constructor's wait line.
  Lines.assign(1, ScriptLine{});
  // Fault notices for the old path are forgotten before the path is cleared, so the next load
  // reports its faults afresh.
  forgetFileFaults(ScriptPath);
  ScriptPath.clear();
  LoggedFaults.clear();
}

void CMissionPhase::StartRead() {
  Reading = true;
  LineIndex = 0;
  GoalPhase = -1;
  // Leaves one empty entry, which setFlag overwrites with the first flag raised.
  Flags.assign(1, std::string());
  currentDirective.clear();
  directiveFrame = 0;
  // The first line runs only after doRead has counted this one-second wait down.
  Waiting = 1.0f;
  GoalLand = -1;
  GoalTag.clear();
  GoalTagLine = 0;
  TimeT = -1;
}

void CMissionPhase::Stop() {
  // Reset and StartRead clear the lines and the run state; Reading and Waiting are then set so
  // nothing runs until the next StartRead.
  Reset();
  StartRead();
  Reading = false;
  Waiting = 0;
  TimerTag.clear();
  TimerTagLine = 0;
}

void CMissionPhase::setFlag(const std::string& name) {
  // Repeated names are ignored, so Flags holds each name once.
  if (hasFlag(name)) return;
  if (Flags.size() == 1 && Flags[0].empty())
    Flags[0] = name;
  else
    Flags.push_back(name);
}

bool CMissionPhase::hasFlag(const std::string& name) const {
  return std::find(Flags.begin(), Flags.end(), name) != Flags.end();
}

Integer CMissionPhase::findTag(const std::string& name) const {
  for (size_t i = 0; i < Lines.size(); ++i)
    if (Lines[i].code == cTag && Lines[i].args[0] == name) return static_cast<Integer>(i);
  return -1;
}

void CMissionPhase::scriptFault(Long fileLine, const std::string& message, const std::string& detail,
                                const std::string& effect) {
  const std::string line = fileLine > 0 ? "line " + std::to_string(fileLine) + ": " : std::string();
  // The key is the line prefix plus the message, without the path. A repeated key returns before
  // anything is logged or told.
  if (!LoggedFaults.insert(line + message).second) return;
  logMessage((ScriptPath.empty() ? std::string() : ScriptPath + ": ") + line + message);
  // Only a phase with a script path, and a fault with an effect text, reaches the player notice;
  // the rest stay in the log.
  if (ScriptPath.empty() || effect.empty()) return;
  tellFileFault(FileProblem{ScriptPath, line + message + (detail.empty() ? "" : " " + detail)}, effect);
}

// On a hit, LineIndex points at the tag line itself; doRead's increment after runLine then moves
// on to the line past it.
void CMissionPhase::gotoTag(const std::string& name, Long fileLine) {
  const Integer at = findTag(name);
  if (at < 0)
    scriptFault(fileLine, "can't find tag: " + printableWord(name), "", NoJump);
  else
    LineIndex = at;
}

void CMissionPhase::forceGotoGoal() {
  const Integer at = findTag(GoalTag);
  if (at < 0) {
    scriptFault(GoalTagLine, "can't find tag: " + printableWord(GoalTag), "", NoJump);
  } else {
    // This runs outside doRead's loop, so it steps past the tag line itself; the next doRead
    // starts at the line after the tag.
    LineIndex = static_cast<Integer>(at + 1);
  }
}

bool CMissionPhase::timeLimitRed(Single t) {
  const double v = std::max(0.0, static_cast<double>(t));
  // t is floored at 0. For example, 7.1 s has fraction 0.1 and is red, 7.5 s is white, and 12.1 s
  // is white because it is not under 10.
  return v < 10 && v - Int(v) < 0.2;
}

std::string CMissionPhase::getTimeLimit() const {
  // -1 is the off value, and anything at or below it shows nothing.
  if (TimeT <= -1) return "";
  const double t = std::max(0.0, static_cast<double>(TimeT));
  const long whole = static_cast<long>(Int(t));
  const double frac = t - static_cast<double>(whole);
  if (GameText) {
    if (timeLimitRed(TimeT))
      GameText->setColor(255, 0, 0);
    else
      GameText->setColor(255, 255, 255);
  }
  // The 1e-4 stops a fraction stored just under a hundredth from losing it, and 99 caps the
  // result. For example, 75.25 s gives 75 whole seconds and 25 hundredths, printed as "1:15.25".
  const long hundredths = std::min(99L, static_cast<long>(Int(frac * 100 + 1e-4)));
  char buf[48];
  std::snprintf(buf, sizeof buf, "%ld:%02ld.%02ld", whole / 60, whole % 60, hundredths);
  return buf;
}

void CMissionPhase::doRead() {
  // While the game is paused every timer holds still, but lines still run once the wait has run
  // out.
  const double ft = GamePaused ? 0.0 : FrameTime;
  // 1. The time limit.
  if (TimeT > 0) {
    TimeT = static_cast<Single>(TimeT - ft);
    // The limit is set back to off before anything else, so it fires once. With a timer tag the
    // script jumps there, but the lines after the jump still wait for any wait in progress.
    // Without a timer tag the mission fails and the frame ends.
    if (TimeT <= 0) {
      TimeT = -1;
      if (!TimerTag.empty()) {
        gotoTag(TimerTag, TimerTagLine);
      } else {
        Reading = false;
        if (MissionControl) MissionControl->MissionFail();
        return;
      }
    }
  }
  // 2. The directive timer.
  if (directiveFrame > 0) directiveFrame = std::max(0.0f, static_cast<Single>(directiveFrame - ft));
  // 3. The wait, then lines until one yields.
  if (Waiting > 0) {
    // The frame that brings the wait to 0 or below still runs no line. For example, a 0.5 s wait
    // with 0.2 s frames goes to 0.3, 0.1 and then -0.1, and lines run in the fourth frame.
    Waiting = static_cast<Single>(Waiting - ft);
    return;
  }
  int count = 0;
  for (;;) {
    // last becomes true on the 1001st pass. The fault is logged, that line still runs, and the
    // loop returns after it, so the next frame goes on from the following line.
    const bool last = ++count > LoopGuard;
    // LineIndex can be past the end after the last line or after a jump; either way the phase
    // stops running.
    const bool pastEnd = LineIndex < 0 || LineIndex >= static_cast<Integer>(Lines.size());
    if (last)
      scriptFault(pastEnd ? 0 : Lines[static_cast<size_t>(LineIndex)].fileLine, "infinite loop script danger!",
                  "(1000 lines in one frame without a wait)",
                  "The script stops there for the frame and goes on from there in the next one");
    if (pastEnd) {
      Reading = false;
      return;
    }
    const ScriptLine line = Lines[static_cast<size_t>(LineIndex)];
    bool yields = false;
    try {
      yields = runLine(line);
    } catch (...) {
      // A line that fails has still run: the next frame goes on after it, and the error reaches
      // the caller's trap once.
      ++LineIndex;
      throw;
    }
    ++LineIndex;
    // A yielding command, a pass or fail (which clears Reading), or the loop cut ends the frame's
    // run; otherwise the next line runs at once.
    if (yields || !Reading || last) return;
  }
}

bool CMissionPhase::setSpecialGift(const std::string& tag, const std::string& goalTag) {
  // GoalTag is set even when no ship matches.
  GoalTag = goalTag;
  CShip* s = shipAt(findShip(tag));
  if (s) s->tractorGift = goalTag;
  return s != nullptr;
}

void CMissionPhase::setAutoEvac(const std::string& tag) {
  // A tag that matches no ship does nothing here; only specialgift and forceevac report a miss.
  if (CShip* s = shipAt(findShip(tag))) s->autoEvac = 1;
}

bool CMissionPhase::setForceEvac(const std::string& tag) {
  CShip* s = shipAt(findShip(tag));
  if (s) s->ForceEvac();
  return s != nullptr;
}

void CMissionPhase::setForceFriend(const std::string& tag) {
  if (CShip* s = shipAt(findShip(tag))) s->ForceFriend = true;
}

void CMissionPhase::setHostile(const std::string& tag, bool hostile) {
  if (CShip* s = shipAt(findShip(tag))) s->setAIHostile(0, hostile);
}

void CMissionPhase::setBlarg(const std::string& tag, bool on) {
  if (CShip* s = shipAt(findShip(tag))) s->IAmBlarg = on;
}

bool CMissionPhase::runLine(const ScriptLine& line) {
  const auto& a = line.args;
  // Jumps only when cond holds, and charges any missing-tag fault to this line.
  auto jumpIf = [&](bool cond, const std::string& tag) {
    if (cond) gotoTag(tag, line.fileLine);
  };
  // CMap::MissionSpawn takes (unit, tag, x, z, h); scripts give the tag first, then the unit. A
  // word that is no unit type spawns nothing, so the phase reports it here, by its line, instead of
  // the unit table; a named one is the script's fault ("null", an empty unit, is not).
  auto spawn = [&](Single x, Single y, Single h) {
    if (!CMap::isUnitKeyword(a[1]))
      scriptFault(line.fileLine, "Unexpected unit type: " + printableWord(a[1]), "",
                  a[1].empty() ? "" : "No ship of that unit appears; the script goes on");
    else if (CurMap)
      CurMap->MissionSpawn(a[1], a[0], x, y, h);
  };
  // Null when there is no ship at index 0; every test below that uses me checks it first.
  CShip* me = playerShip();
  switch (line.code) {
    // Any wait, even 0, returns true and ends the frame's run, so "wait 0" still puts off the next
    // line to the next frame.
    case cWait: Waiting = number(a[0]); return true;
    case cPass:
      Reading = false;
      if (MissionControl) MissionControl->MissionComplete();
      return true;
    case cFail:
      Reading = false;
      if (MissionControl) MissionControl->MissionFail();
      return true;
    // A plain spawn places the ship at x = y = 0 and passes a[2] as the last MissionSpawn value.
    case cSpawn: spawn(0, 0, number(a[2])); break;
    case cDir:
      currentDirective = a[0];
      // doRead counts this down by frame time and stops at 0.
      directiveFrame = 5.0f;
      break;
    case cTag: break;
    case cGoto: gotoTag(a[0], line.fileLine); break;
    case cPrint: logMessage(a[0]); break;
    case cGotoPhase: {
      const double p = Val(a[0]);
      // A number past the Integer range names no phase, like any other outside 0..7.
      GoalPhase = (p > -1000 && p < 1000) ? static_cast<Integer>(CInt(p)) : static_cast<Integer>(999);
      return true;
    }
    case cIfTrueGoto: jumpIf(hasFlag(a[0]), a[1]); break;
    case cIfFalseGoto: jumpIf(!hasFlag(a[0]), a[1]); break;
    case cIfPathGoto:
      if (World) {
        // The goal path stays set when no jump is made; it is cleared only after a jump on a
        // match.
        World->setGoalPath(a[0]);
        if (World->CurrentNode >= 0 && World->getCurrentPath() == a[0]) {
          gotoTag(a[1], line.fileLine);
          World->setGoalPath("");
        }
      }
      break;
    case cIfPathNotGoto:
      // Also jumps when there is no World or no current node, the opposite of ifpathgoto's test.
      jumpIf(!World || World->CurrentNode < 0 || World->getCurrentPath() != a[0], a[1]);
      break;
    case cPopup:
    case cPopFoc: {
      const std::string& text = line.code == cPopup ? a[1] : a[2];
      // The talk box's return value becomes the wait, so the script holds until that time has
      // passed. With no interface the wait is 0 and the script goes on in the next frame.
      Waiting = GameInterface ? GameInterface->MakeTalkBox(a[0], text, false, true) : 0.0f;
      if (line.code == cPopFoc) {
        const std::string tag = Trim(a[1]);
        const Integer focus = findShip(tag);
        // PopFocID is set even to -1 when no ship matches; that fault goes only to the log,
        // because its effect text is empty.
        if (GameInterface) GameInterface->PopFocID = focus;
        if (focus < 0) scriptFault(line.fileLine, "Can't find popup focus: " + printableWord(tag), "", "");
      }
      return true;
    }
    case cLinkLanding: {
      // The landing word is lower-cased before the lookup, so unlike keywords it ignores case.
      const std::string word = LCase(a[0]);
      GoalLand = landingType(word);
      if (GoalLand < 0) {
        scriptFault(line.fileLine, "Unrecognized struct: " + printableWord(word), "",
                    "No landing is linked; the script goes on");
      } else {
        // On an unknown word GoalLand is -1 and the old goal tag is kept.
        GoalTag = a[1];
        GoalTagLine = line.fileLine;
      }
      break;
    }
    case cTimeLim:
      TimeT = number(a[0]);
      // A plain time limit drops any timer tag, so when it runs out the mission fails instead of
      // jumping.
      TimerTag.clear();
      TimerTagLine = 0;
      break;
    case cTimerLink:
      TimeT = number(a[0]);
      TimerTag = a[1];
      TimerTagLine = line.fileLine;
      break;
    case cPayMe:
      if (Player) {
        // The sum is held to the range of the cash; an amount past it cannot wrap around.
        const double sum = static_cast<double>(Player->Cash) + std::nearbyint(Val(a[0]))  /* halves to even */;
        Player->Cash = static_cast<Long>(std::clamp(sum, static_cast<double>(std::numeric_limits<Long>::min()),
                                                    static_cast<double>(std::numeric_limits<Long>::max())));
      }
      break;
    case cKillTimer: TimeT = -1; break;
    case cClearOut: SceneEvent = 4; break;
    case cUnclear: SceneEvent = 0; break;
    case cLock:
      if (MissionControl) MissionControl->LockedArea = true;
      break;
    case cUnlock:
      if (MissionControl) MissionControl->LockedArea = false;
      break;
    case cMakeHostile: setHostile(a[0], true); break;
    case cMakeFriendly: setHostile(a[0], false); break;
    case cAutoEvac: setAutoEvac(a[0]); break;
    case cForceFriend: setForceFriend(a[0]); break;
    case cSpawnXY: spawn(number(a[2]), number(a[3]), -1); break;
    case cSpawnUp: spawn(number(a[2]), number(a[3]), 101); break;
    case cSpecialGift:
      if (!setSpecialGift(a[0], a[1]))
        scriptFault(line.fileLine, "special tractor fail: " + printableWord(a[0]), "", "");
      // GoalTagLine is set even when the gift failed, so a later missing-tag fault for GoalTag
      // names this line.
      GoalTagLine = line.fileLine;
      break;
    case cExplodeWarp:
      if (me) me->ExplodingWarp = true;
      break;
    case cMakeMeBlarg: setBlarg(a[0], true); break;
    case cTotalHeal:
      if (CShip* s = shipAt(findShip(a[0]))) {
        // Armour and shields go to the ship's maxima; fuel is left as it is.
        s->Armor = static_cast<Single>(s->getMaxArmor());
        s->Shields = static_cast<Single>(s->getMaxShields());
      }
      break;
    case cForceEvac:
      if (!setForceEvac(a[0])) scriptFault(line.fileLine, "can't force evac!", "", "");
      break;
    case cMakeMotama:
      if (CShip* s = shipAt(findShip(a[0]))) {
        // A second makemotama on the same ship turns IsMotama off and IsRedMotama on. A third
        // turns IsMotama back on and leaves IsRedMotama set.
        if (!s->IsMotama) {
          s->IsMotama = true;
        } else {
          s->IsMotama = false;
          s->IsRedMotama = true;
        }
      }
      break;
    case cMakeIshuo:
      if (CShip* s = shipAt(findShip(a[0]))) s->IsIshuo = true;
      break;
    case cRollCredits:
      if (GameInterface) GameInterface->doCredits();
      break;
    // Needs both mount 0 and mount 1 filled; -1 is an empty mount.
    case cIfEquippedGoto: jumpIf(me && me->getMount(0) != -1 && me->getMount(1) != -1, a[0]); break;
    case cIfSecondaryGoto: jumpIf(me && me->getSecondaryAmmo(0) >= 1, a[0]); break;
    case cIfPlunderGoto: jumpIf(GameInterface && GameInterface->Window == msPlunder, a[0]); break;
    case cIfHasDestGoto: jumpIf(World && World->DestNode >= 0, a[0]); break;
    case cIfHasRscGoto: jumpIf(Player && Player->getRscNotEmpty(), a[0]); break;
    case cIfHasNoRscGoto: jumpIf(Player && !Player->getRscNotEmpty(), a[0]); break;
    // The not-capital form below also jumps when there is no player ship.
    case cIfHasCapitalGoto: jumpIf(me && me->getShipBody() == CapitalBody, a[0]); break;
    case cIfHasNotCapitalGoto: jumpIf(!me || me->getShipBody() != CapitalBody, a[0]); break;
    // Code -1, the empty line, lands here and does nothing.
    default: break;
  }
  // Any command that does not return true above lets the loop run the next line in the same frame.
  return false;
}
