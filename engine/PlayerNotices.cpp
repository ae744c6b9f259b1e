#include "engine/PlayerNotices.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <set>
#include <utility>

#include "engine/MessageLog.h"
#include "runtime/ItemFile.h"
#include "runtime/VbError.h"

namespace {
std::deque<PlayerNotice>& queue() {
  static std::deque<PlayerNotice> q;
  return q;
}

std::set<std::string>& toldFiles() {
  static std::set<std::string> told;
  return told;
}

std::set<std::pair<std::string, std::string>>& toldFaults() {
  static std::set<std::pair<std::string, std::string>> told;
  return told;
}

std::set<std::string>& loggedFiles() {
  static std::set<std::string> logged;
  return logged;
}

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
  if (endsWith(reason, suffix)) reason.resize(reason.size() - suffix.size());
  return FileProblem{path, printableExcerpt(reason, 160)};
}

void tellPlayer(const std::string& title, const std::string& text) {
  for (const PlayerNotice& n : queue())
    if (n.title == title && n.text == text) return;
  queue().push_back(PlayerNotice{title, text});
  addMessage(title + ": " + text, false);
}

void tellPlayer(const std::string& what, const std::string& why, const std::string& advice) {
  tellPlayer(what, advice.empty() ? why : why + ". " + advice);
}

bool tellDamagedFile(const FileProblem& problem, const std::string& effect) {
  if (!toldFiles().insert(problem.path).second) return false;
  queue().push_back(PlayerNotice{problem.path, damageText(problem, effect)});
  if (loggedFiles().insert(problem.path).second) addMessage(problem.path + ": " + queue().back().text, false);
  return true;
}

bool tellFileFault(const FileProblem& problem, const std::string& effect) {
  if (!toldFaults().insert({problem.path, problem.reason}).second) return false;
  queue().push_back(PlayerNotice{problem.path, damageText(problem, effect)});
  return true;
}

void logDamagedFile(const FileProblem& problem, const std::string& effect) {
  if (loggedFiles().insert(problem.path).second) addMessage(problem.path + ": " + damageText(problem, effect), false);
}

const PlayerNotice* firstPlayerNotice() { return queue().empty() ? nullptr : &queue().front(); }

void dismissPlayerNotice() {
  if (!queue().empty()) queue().pop_front();
}

std::vector<std::string> playerNoticeTexts() {
  std::vector<std::string> texts;
  for (const PlayerNotice& n : queue()) texts.push_back("[Y]" + n.title + ":[y] " + n.text);
  return texts;
}

void forgetToldFiles() {
  toldFiles().clear();
  toldFaults().clear();
  loggedFiles().clear();
}

void resetPlayerNotices() {
  queue().clear();
  forgetToldFiles();
}

std::string printableExcerpt(const std::string& raw, size_t maxChars) {
  std::string out;
  for (char c : raw) {
    if (out.size() >= maxChars) return out + "...";
    const auto u = static_cast<unsigned char>(c);
    out += (u >= 32 && u < 127) ? c : '?';
  }
  return out;
}

// Why realPath names no entry to open ("" when it does; st then holds what a link leads to); noun
// is "file" or "folder".
static std::string missingEntryReason(const std::string& realPath, struct stat& st, const std::string& noun) {
  if (::lstat(realPath.c_str(), &st) != 0)
    return errno == ENOENT || errno == ENOTDIR ? "the " + noun + " is missing"
                                               : "the " + noun + " cannot be read (" + writeRefusal(errno) + ")";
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
