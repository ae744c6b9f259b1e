// PlayerNotices: what the player must read and acknowledge — a file of the game folder the game
// could not use, an action it could not carry out — queued in the order told. The interface shows
// the oldest in a box over whatever screen is up until its "ok" is clicked (interface/CInterface,
// the box of the refused writes); each is written to the message log (standard error) once, when
// told (a file's fault by its caller). The damaged-file notices are told once per file for a run of
// the game (forgetToldFiles at the game's set-up starts a new run); the faults at places of a file
// (script lines) in one notice per reading of the file, which counts them while it is queued.
// Main thread only.
#pragma once
#include <exception>
#include <string>
#include <vector>

// A file of the game folder that cannot be used whole: its game path ("\maps\losgatos.pnd") and
// the reason ("Input past end of file").
struct FileProblem {
  std::string path;
  std::string reason;
  // The reason of e (errorText: "Out of memory" for a failed allocation), without the " (" + path +
  // ")" that the readers append to their errors.
  static FileProblem of(const std::exception& e, const std::string& path);
  bool empty() const { return path.empty() && reason.empty(); }
  std::string text() const { return path + ": " + reason; }  // "\maps\losgatos.pnd: Input past end of file"
};

struct PlayerNotice {
  std::string title;  // what was not done or not used, shown in yellow ("\ships\Gremlin.pnd")
  std::string text;   // why, and what the game does instead
};

// Queues the notice and logs title + ": " + text (unforced: standard error, and the screen's log
// with the developer option). A notice equal to one still queued is not queued or logged again, so
// a file that a dozen player records read is told once.
void tellPlayer(const std::string& title, const std::string& text);
// A refused write or an unusable file and what the game does instead: tellPlayer(what, why + ". " +
// advice), advice "" adding nothing.
void tellPlayer(const std::string& what, const std::string& why, const std::string& advice);
// The damaged file, once per path for the run: tellPlayer(path, reason + ". " + effect) (effect ""
// adds nothing), its log line left out when logDamagedFile wrote it already. False when that path
// was told already.
bool tellDamagedFile(const FileProblem& problem, const std::string& effect);
// A fault at one place of a file (a script line: problem.reason begins "line 5: ") in one reading
// of it (a mission script as loaded), whatever else of the file was told. The reading's first
// fault queues a notice worded as tellDamagedFile words it; each later one counts in that notice's
// text while it is queued ("line 5: can't find tag: x. The script goes on without the jump (and 12
// more faults of this file in the log)") and is dropped once the player has dismissed it. Nothing is
// logged here: the caller logs each fault with its own words and tells each distinct one once.
void tellFileFault(const FileProblem& problem, const std::string& effect);
// The reading of the file at path is over (its mission is emptied for the next load): the file's
// next fault queues a new notice. The notice of the reading that ended stays queued as it is.
void forgetFileFaults(const std::string& path);
// The same line in the message log only, once per path for the run: for a file found damaged
// before the player needs it (a map checked at start-up), told on screen when the player does.
void logDamagedFile(const FileProblem& problem, const std::string& effect);
// The oldest notice not yet acknowledged; null when none.
const PlayerNotice* firstPlayerNotice();
void dismissPlayerNotice();  // drops the oldest
// Every queued notice as its box shows it ("[Y]title:[y] text"), oldest first.
std::vector<std::string> playerNoticeTexts();
// Forgets which files were told and their readings, so a new run of the game tells them again
// (the game's set-up).
void forgetToldFiles();
// Empties the queue too (the program's start-up; tests).
void resetPlayerNotices();

// Why the file at a real path cannot be opened as a file, in words a player can act on ("the file
// is missing", "a folder, not a file", "a named pipe, not a file", "a link that leads back to
// itself, not a file", "the file cannot be read (permission denied)"); "" when it can be opened.
// Never waits on a pipe.
std::string unreadableFileReason(const std::string& realPath);

// Why the folder at a real path cannot be opened and searched as a folder, in the same words ("the
// folder is missing", "a file, not a folder", "a link that leads back to itself, not a folder", "a
// link to a folder that is not there", "the folder cannot be read (permission denied)"); "" when
// it can. Checked with the caller's file-system user id; never waits on a pipe.
std::string unopenableFolderReason(const std::string& realPath);

// Text from a damaged file, fit to be quoted in a message: bytes outside printable ASCII become
// '?', and at most maxChars characters are kept ("..." marks a cut).
std::string printableExcerpt(const std::string& raw, size_t maxChars = 24);
// A file or texture name quoted whole in a message: printableExcerpt with no cut, so a zero byte
// read from a damaged file shows as '?' instead of ending the line.
inline std::string printableName(const std::string& name) { return printableExcerpt(name, name.size()); }
// A word read from a file (a tag, a keyword, a file name of a folder listing) quoted in a log line:
// printableExcerpt cut at 80 characters.
inline std::string printableWord(const std::string& word) { return printableExcerpt(word, 80); }
