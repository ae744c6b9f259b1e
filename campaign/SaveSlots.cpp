#include "campaign/SaveSlots.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/PlayerNotices.h"
#include "runtime/ItemFile.h"
#include "runtime/Paths.h"
#include "runtime/VbError.h"

namespace fs = std::filesystem;

namespace {
// Inside the slot folder: a set being written, and a committed set being put in place. Names no
// player gives a folder of their own.
const char* const Staged = ".quorvex-new";
const char* const Ready = ".quorvex-ready";
// Beside the slot folder, left by earlier versions' swaps: the new copy and the old folder.
const char* const SwapStaged = ".quorvex-new";
const char* const SwapRetired = ".quorvex-old";

void checkSlot(Integer slot) {
  vbCheckIndex(slot, 0, SaveSlots::Count - 1);
}

std::string fileName(Integer kind) {
  vbCheckIndex(kind, -1, SaveSlots::LastKind);
  if (kind == -1) return "save.pnd";
  if (kind == 0) return "mother.pnd";
  return "sub" + std::to_string(kind) + ".pnd";
}

bool isDir(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

// Only for folders of the game's own making, which hold nothing but the game's files.
void removeTree(const fs::path& p) {
  std::error_code ec;
  fs::remove_all(p, ec);
}

// The game file of a kind in folder f: the entry the game reads under its name, else that name.
fs::path gameFile(const fs::path& f, Integer kind) {
  const std::string entry = entryNamed(f.string(), fileName(kind));
  return f / (entry.empty() ? fileName(kind) : entry);
}

// The slot's folders. named: the slot's entry in the data folder; slot: the folder its files are
// in (named, or where named's link chain ends). loop: that chain never ends.
struct Where {
  fs::path named, slot;
  bool loop = false;
  explicit Where(Integer n) : named(resolvePath(SaveSlots::folder(n))) {
    int err = 0;
    const std::string end = followLinks(named.string(), err);
    loop = err == ELOOP;
    slot = loop ? named : fs::path(end);
  }
  fs::path staged() const { return slot / Staged; }
  fs::path ready() const { return slot / Ready; }
  fs::path beside(const char* suffix) const {
    fs::path p = slot;
    p += suffix;
    return p;
  }
  // The whole copy of a slot an earlier version left half swapped (the slot folder gone, a copy
  // beside it): the old folder, else a new copy that holds all six files; "" when none.
  fs::path halfSwapped() const {
    if (loop || entryExists(slot.string())) return {};
    if (isDir(beside(SwapRetired))) return beside(SwapRetired);
    const fs::path copy = beside(SwapStaged);
    for (Integer kind = -1; kind <= SaveSlots::LastKind; ++kind)
      if (!fileExists(gameFile(copy, kind).string())) return {};
    return copy;
  }
};

[[noreturn]] void raiseRefused(const std::string& why) {
  vbRaise(vberr::FileAccess, "Path/File access error (" + why + ")");
}

// "Path/File access error: the folder \data\save2 cannot be written (permission denied)" + tail.
[[noreturn]] void raiseFolderUnwritable(const fs::path& folder, int err, const std::string& tail) {
  vbRaise(vberr::FileAccess, "Path/File access error: the folder " + gamePathOf(folder.string()) +
                                 " cannot be written (" + writeRefusal(err) + ")" + tail);
}

bool isLink(const fs::path& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// "\data\save2\save.pnd (a link to /home/me/saves/a.pnd)", or the game path alone for a plain file.
std::string shownFile(const fs::path& p) {
  if (!isLink(p)) return gamePathOf(p.string());
  int err = 0;
  const std::string end = followLinks(p.string(), err);
  return gamePathOf(p.string()) + (err ? std::string() : " (a link to " + gamePathOf(end) + ")");
}

// Why the six files cannot be put in place in the slot folder, and what the player can do; "" when
// they can: each game file must be a file, or a link whose end can be written, and no two may lead
// to one file.
std::string blocker(const Where& w) {
  const std::string toSave = " to save into this slot";
  std::vector<std::pair<fs::path, fs::path>> ends;  // game file, the file a write to it replaces
  for (Integer kind = -1; kind <= SaveSlots::LastKind; ++kind) {
    const fs::path p = gameFile(w.slot, kind);
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0) continue;
    const bool link = S_ISLNK(st.st_mode);
    if (!link && !S_ISREG(st.st_mode))
      return gamePathOf(p.string()) + ": " +
             (S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a plain file") + "; move it out of " +
             gamePathOf(w.slot.string()) + toSave;
    if (const std::string why = writeBlocker(p.string()); !why.empty()) {
      std::string advice;
      if (why == WriteProtectedReason)
        advice = link ? "make the file it leads to writable, or remove the link" : "make it writable";
      else if (link)
        advice = "point the link at a file the game may write, or remove it";
      return shownFile(p) + ": " + why + (advice.empty() ? "" : "; " + advice + toSave);
    }
    int err = 0;
    std::error_code ec;
    const fs::path end = fs::weakly_canonical(followLinks(p.string(), err), ec);
    for (const auto& [other, otherEnd] : ends)
      if (!ec && end == otherEnd)
        return gamePathOf(other.string()) + " and " + gamePathOf(p.string()) + " lead to the same file " +
               gamePathOf(end.string()) + "; give each its own file" + toSave;
    ends.emplace_back(p, ec ? fs::path() : end);
  }
  return "";
}

// A committed set put in place, then its folder removed. "" when done, else why not: the rest stays
// committed, readers take it from there and the next recovery tries again.
std::string finish(const Where& w) {
  for (Integer kind = -1; kind <= SaveSlots::LastKind; ++kind) {
    const fs::path from = w.ready() / fileName(kind);
    if (!entryExists(from.string())) continue;  // in place already
    const fs::path to = gameFile(w.slot, kind);
    try {
      writeFileAtomic(to.string(), readFileBytes(from.string()));
    } catch (const std::exception& e) {
      return shownFile(to) + ": " + errorText(e);
    }
    ::unlink(from.c_str());
  }
  removeTree(w.ready());
  return "";
}

// What recovery leaves in the way of the slot's next save.
struct Recovery {
  fs::path copy;  // a half-swapped copy that could not be put back, with the refusal
  int copyErr = 0;
  std::string unplaced;  // why a committed set stays in ".quorvex-ready"
};

Recovery recoverAt(const Where& w) {
  Recovery r;
  if (const fs::path copy = w.halfSwapped(); !copy.empty()) {
    if ((r.copyErr = renamePath(copy.string(), w.slot.string())) != 0) {
      r.copy = copy;
      return r;  // readers take the copy where it is
    }
    syncFolder(w.slot.parent_path().string());
  }
  if (!w.loop) removeTree(w.beside(SwapStaged));  // an earlier version's unfinished copy
  if (!isDir(w.slot)) return r;
  if (isDir(w.ready())) r.unplaced = finish(w);
  removeTree(w.staged());
  return r;
}

FileProblem trouble(const Where& w) {
  if (w.loop) return {gamePathOf(w.named.string()), "a link that leads back to itself, not a folder"};
  if (!entryExists(w.named.string()) || !w.halfSwapped().empty()) return {};
  const std::string why = unopenableFolderReason(w.named.string());
  if (why.empty()) return {};
  // The folder a link leads to is named; a link that leads nowhere, by itself.
  return {gamePathOf((entryExists(w.slot.string()) ? w.slot : w.named).string()), why};
}

void tellUnplaced(const Where& w, Integer slot, const std::string& why) {
  tellPlayer("the new game of " + SaveSlots::name(slot) + " is kept in " + gamePathOf(w.ready().string()),
             why, "the game loads it from there and puts it in place at the next start");
}
}  // namespace

namespace SaveSlots {
std::string folder(Integer slot) {
  checkSlot(slot);
  return "\\data\\save" + std::to_string(slot);
}

std::string file(Integer slot, Integer kind) {
  return folder(slot) + "\\" + fileName(kind);
}

std::string name(Integer slot) {
  return "save slot " + std::to_string(slot + 1);
}

std::string readPath(Integer slot, Integer kind) {
  const std::string own = resolvePath(file(slot, kind));
  const Where w(slot);
  if (const fs::path copy = w.halfSwapped(); !copy.empty()) return gameFile(copy, kind).string();
  const fs::path committed = w.named / Ready / fileName(kind);  // through the slot's link, if any
  return !w.loop && fileExists(committed.string()) ? committed.string() : own;
}

ItemReader reader(Integer slot, Integer kind) {
  return ItemReader::fromText(readFileBytes(readPath(slot, kind)));
}

bool hasFiles(Integer slot) {
  for (Integer kind = -1; kind <= LastKind; ++kind)
    if (entryExists(readPath(slot, kind))) return true;
  return false;
}

FileProblem folderTrouble(Integer slot) {
  checkSlot(slot);
  return trouble(Where(slot));
}

void writeSet(Integer slot, const Texts& texts) {
  checkSlot(slot);
  const Where w(slot);
  const Recovery r = recoverAt(w);
  if (const FileProblem why = trouble(w); !why.empty()) vbRaise(vberr::FileAccess, why.text());
  if (r.copyErr != 0)
    raiseFolderUnwritable(
        w.slot.parent_path(), r.copyErr,
        ", so the slot's game cannot be put back from " + gamePathOf(r.copy.string()) +
            ", where an earlier version left it; make the folder writable to save into this slot");
  if (!r.unplaced.empty())
    raiseRefused("the game saved before is kept in " + gamePathOf(w.ready().string()) +
                 " and cannot be put in place: " + r.unplaced);
  // A missing slot folder is made in the game's own data folder (never along a link: a link that
  // leads nowhere is trouble above).
  if (!entryExists(w.named.string())) {
    std::error_code ec;
    fs::create_directories(w.named, ec);
    if (ec) {
      const fs::path data = w.named.parent_path();
      if (isDir(data)) raiseFolderUnwritable(data, ec.value(), "");
      vbRaise(vberr::PathNotFound, "Path not found (" + gamePathOf(data.string()) + ")");
    }
  }
  // 1. The staging folder, which also shows that the slot folder can be written.
  {
    std::error_code ec;
    fs::create_directory(w.staged(), ec);
    if (ec) raiseFolderUnwritable(w.slot, ec.value(), "; make it writable, or save into another slot");
  }
  if (const std::string why = blocker(w); !why.empty()) {
    removeTree(w.staged());
    raiseRefused(why);
  }
  try {
    for (Integer kind = -1; kind <= LastKind; ++kind)
      writeFileAtomic((w.staged() / fileName(kind)).string(), texts[kind + 1]);
  } catch (...) {
    removeTree(w.staged());
    throw;
  }
  // 2. Committed: from here on readers take the new game.
  if (const int err = renamePath(w.staged().string(), w.ready().string())) {
    removeTree(w.staged());
    raiseFolderUnwritable(w.slot, err, "");
  }
  syncFolder(w.slot.string());
  // 3..4. In place.
  if (const std::string why = finish(w); !why.empty()) tellUnplaced(w, slot, why);
}

void writeFile(Integer slot, Integer kind, const std::string& text) {
  checkSlot(slot);
  recoverAt(Where(slot));
  writeFileAtomic(readPath(slot, kind), text);
}

void recover(Integer slot, bool tell) {
  checkSlot(slot);
  const Where w(slot);
  const Recovery r = recoverAt(w);
  if (tell && !r.unplaced.empty()) tellUnplaced(w, slot, r.unplaced);
}

void removeCutWrites() {
  for (Integer slot = 0; slot < Count; ++slot) {
    recover(slot, true);
    if (!isDir(Where(slot).slot)) continue;
    for (Integer kind = -1; kind <= LastKind; ++kind) removeWriteLeftoversOf(resolvePath(file(slot, kind)));
  }
}
}  // namespace SaveSlots
