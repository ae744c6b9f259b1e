/*
 * Queues notices for the player in a deque and numbers each push, so one notice can still be found
 * after older ones are dismissed. tellPlayer skips a notice equal to one still queued.
 * tellDamagedFile and logDamagedFile share loggedFiles, so a path's log line is written only once.
 * tellFileFault keeps a notice's number per path and rewrites that notice's text while it is still
 * queued. All this state lives in function-local statics: forgetToldFiles clears the per-run sets,
 * and resetPlayerNotices also empties the queue. The stat-based helpers put into player-facing
 * words why a path cannot be used.
 */
#include "engine/PlayerNotices.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <map>
#include <set>

#include "engine/MessageLog.h"
#include "runtime/ItemFile.h"
#include "runtime/VbError.h"

namespace {
// A queued notice and the number it was queued under (one number per notice of the run).
struct Queued {
  PlayerNotice notice;
  // Numbers start at 1 and only grow; not even resetPlayerNotices resets the counter.
  unsigned long number;
};

std::deque<Queued>& queue() {
  static std::deque<Queued> q;
  return q;
}

unsigned long push(const std::string& title, const std::string& text) {
  static unsigned long last = 0;
  queue().push_back(Queued{PlayerNotice{title, text}, ++last});
  return last;
}

// The queued notice numbered number; null once it was dismissed.
PlayerNotice* queued(unsigned long number) {
  for (Queued& q : queue())
    if (q.number == number) return &q.notice;
  return nullptr;
}

std::set<std::string>& toldFiles() {
  static std::set<std::string> told;
  return told;
}

// The faults told of one reading of a file: the notice of its first one, and what it says.
struct Reading {
  unsigned long notice;
  std::string first;  // the first fault's text (reason and effect)
  long more = 0;      // faults told after it
};

// Keyed by game path; forgetFileFaults removes the key so that the next fault of the file starts a
// new notice.
std::map<std::string, Reading>& readings() {  // by path
  static std::map<std::string, Reading> r;
  return r;
}

std::set<std::string>& loggedFiles() {
  static std::set<std::string> logged;
  return logged;
}

// With reason "Input past end of file" and effect "The map is skipped" the result is "Input past
// end of file. The map is skipped"; an empty effect leaves the reason alone.
std::string damageText(const FileProblem& problem, const std::string& effect) {
  return problem.reason + (effect.empty() ? "" : ". " + effect);
}

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

FileProblem FileProblem::of(const std::exception& e, const std::string& path) {
  std::string reason = errorText(e);
  const std::string suffix = " (" + path + ")";
  // A reason ending in " (\maps\a.pnd)" for that same path loses the suffix; the result is then
  // cut to 160 printable characters.
  if (endsWith(reason, suffix)) reason.resize(reason.size() - suffix.size());
  return FileProblem{path, printableExcerpt(reason, 160)};
}

void tellPlayer(const std::string& title, const std::string& text) {
  // Only queued notices are compared, so once the player dismisses a notice the same one can be
  // queued again.
  for (const Queued& q : queue())
    if (q.notice.title == title && q.notice.text == text) return;
  push(title, text);
  addMessage(title + ": " + text, false);
}

void tellPlayer(const std::string& what, const std::string& why, const std::string& advice) {
  tellPlayer(what, advice.empty() ? why : why + ". " + advice);
}

bool tellDamagedFile(const FileProblem& problem, const std::string& effect) {
  // insert reports false when the path is already in the set, so a second call does nothing.
  if (!toldFiles().insert(problem.path).second) return false;
  const std::string text = damageText(problem, effect);
  push(problem.path, text);
  if (loggedFiles().insert(problem.path).second) addMessage(problem.path + ": " + text, false);
  return true;
}

void tellFileFault(const FileProblem& problem, const std::string& effect) {
  const auto found = readings().find(problem.path);
  if (found == readings().end()) {
    const std::string text = damageText(problem, effect);
    readings().emplace(problem.path, Reading{push(problem.path, text), text});
    return;
  }
  Reading& r = found->second;
  PlayerNotice* n = queued(r.notice);
  if (!n) return;  // dismissed: the rest of the reading is in the log only
  ++r.more;
  // The text is rebuilt from the first fault each time, so counts do not pile up: with more = 1 it
  // ends "(and 1 more fault of this file in the log)".
  n->text = r.first + " (and " + std::to_string(r.more) + " more " + (r.more == 1 ? "fault" : "faults") +
            " of this file in the log)";
}

void forgetFileFaults(const std::string& path) {
  readings().erase(path);
}

void logDamagedFile(const FileProblem& problem, const std::string& effect) {
  if (loggedFiles().insert(problem.path).second) addMessage(problem.path + ": " + damageText(problem, effect), false);
}

const PlayerNotice* firstPlayerNotice() {
  // A deque keeps its elements in place on push_back, so this pointer stays valid until its notice
  // is popped or the queue is cleared.
  return queue().empty() ? nullptr : &queue().front().notice;
}

void dismissPlayerNotice() {
  if (!queue().empty()) queue().pop_front();
}

std::vector<std::string> playerNoticeTexts() {
  std::vector<std::string> texts;
  // A title "\ships\Gremlin.pnd" and a text "bad" give "[Y]\ships\Gremlin.pnd:[y] bad".
  for (const Queued& q : queue()) texts.push_back("[Y]" + q.notice.title + ":[y] " + q.notice.text);
  return texts;
}

void forgetToldFiles() {
  toldFiles().clear();
  readings().clear();
  loggedFiles().clear();
}

void resetPlayerNotices() {
  queue().clear();
  forgetToldFiles();
}

std::string printableExcerpt(const std::string& raw, size_t maxChars) {
  std::string out;
  for (char c : raw) {
    // The check comes before each character is appended, so "..." is added only when characters
    // remain: "abcdef" with 3 gives "abc...", "abc" with 3 gives "abc", and any non-empty text
    // with 0 gives "...".
    if (out.size() >= maxChars) return out + "...";
    const auto u = static_cast<unsigned char>(c);
    out += (u >= 32 && u < 127) ? c : '?';
  }
  return out;
}

// Why realPath names no entry to open ("" when it does; st then holds what a link leads to); noun
// is "file" or "folder".
static std::string missingEntryReason(const std::string& realPath, struct stat& st, const std::string& noun) {
  // lstat examines a link itself rather than its target; ENOENT and ENOTDIR both count as missing.
  if (::lstat(realPath.c_str(), &st) != 0)
    return errno == ENOENT || errno == ENOTDIR ? "the " + noun + " is missing"
                                               : "the " + noun + " cannot be read (" + writeRefusal(errno) + ")";
  // Only a link is followed with stat; on success st then describes the target, and any failure
  // other than ELOOP is reported as a link to nothing.
  if (S_ISLNK(st.st_mode) && ::stat(realPath.c_str(), &st) != 0)
    return errno == ELOOP ? "a link that leads back to itself, not a " + noun
                          : "a link to a " + noun + " that is not there";
  return "";
}

std::string unreadableFileReason(const std::string& realPath) {
  struct stat st;
  if (std::string why = missingEntryReason(realPath, st, "file"); !why.empty()) return why;
  if (S_ISDIR(st.st_mode)) return "a folder, not a file";
  if (S_ISFIFO(st.st_mode)) return "a named pipe, not a file";
  if (!S_ISREG(st.st_mode)) return "not a plain file";
  // Opened only to test read permission and closed at once; O_NONBLOCK keeps the open from
  // waiting.
  const int fd = ::open(realPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return "the file cannot be read (" + writeRefusal(errno) + ")";
  ::close(fd);
  return "";
}

std::string unopenableFolderReason(const std::string& realPath) {
  struct stat st;
  if (std::string why = missingEntryReason(realPath, st, "folder"); !why.empty()) return why;
  if (S_ISREG(st.st_mode)) return "a file, not a folder";
  if (S_ISFIFO(st.st_mode)) return "a named pipe, not a folder";
  if (!S_ISDIR(st.st_mode)) return "not a folder";
  // Listing needs read permission, opening what it holds search permission ("." is looked up in it).
  DIR* d = ::opendir(realPath.c_str());
  if (!d) return "the folder cannot be read (" + writeRefusal(errno) + ")";
  ::closedir(d);
  if (::stat((realPath + "/.").c_str(), &st) != 0) return "the folder cannot be read (" + writeRefusal(errno) + ")";
  return "";
}
