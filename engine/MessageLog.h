// The message log: the game's one channel for diagnostics and short notices, a stack of text
// lines drawn in the top-left corner over everything else. (The typed cheat codes that write to it
// are game/CheatMod's.)
// Lines: slot 0 of MsgLog is the newest; at most 19 are shown; each time 2.0 s pass without a new
// line the oldest shown line disappears. Unforced lines are kept only while DevMode is on.
// All calls come from the main thread.
#pragma once
#include <array>
#include <cstdio>
#include <string>

#include "runtime/Numbers.h"

extern std::array<std::string, 21> MsgLog;  // 0 newest .. 20; slot 20's line is lost on the next add
extern Integer MsgCount;                    // lines shown, 0..19
extern Single MsgTimer;                     // seconds since the last line was added or dropped

// Every line, forced or not and whatever DevMode says, is first written to LogEcho (standard error
// unless a test points it elsewhere; null writes nothing) as one line: local time "HH:MM:SS.mmm",
// a space and the text as printable ASCII: line breaks and tabs become spaces, every other control
// byte, DEL and byte past ASCII becomes '?', and a zero byte ends the text. A line equal to the one before is
// counted instead: "(repeated N times)" is written before the next other line, or at the first
// repeat in a later second.
extern std::FILE* LogEcho;

// Adds text as the newest line and restarts the timer; an unforced line changes nothing more while
// DevMode (engine/GameGlobals.h) is off.
void addMessage(const std::string& text, bool forced);
// Once per frame after the interface: runs the timer by FrameTime and draws the shown lines.
void DrawMessages();
// Makes addMessage (unforced) the runtime's sink for trapped errors and notices. Called once by
// the program's start-up, and by test fixtures that want trapped errors in the log.
void installMessageLog();
