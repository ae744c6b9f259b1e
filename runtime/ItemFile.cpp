/*
 * Reads and writes the game's comma-separated item files and CR LF line files, and replaces files
 * on disk without leaving them half-written. ItemReader holds a whole file's text and a cursor
 * that next() advances one item at a time, and the typed readers convert the text it returns.
 * ItemWriter only gathers text in memory until commit() hands it to writeFileAtomic, which follows
 * links, writes a temporary beside the chain's end, syncs it and renames it over the target.
 * removeWriteLeftoversOf and removeWriteLeftoversIn find cut-off temporaries by the same naming
 * rule, and writeBlocker runs the write's checks ahead of time to say what would stop it.
 */
#include "runtime/ItemFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/FileSizes.h"
#include "runtime/Numbers.h"
#include "runtime/Paths.h"
#include "runtime/Strings.h"
#include "runtime/Trap.h"
#include "runtime/VbError.h"

namespace {
bool isLineEnd(char c) { return c == '\r' || c == '\n'; }
bool isSpace(char c) { return c == ' ' || c == '\t'; }

// True when Val would read at least one digit from s.
bool hasNumericPrefix(const std::string& s) {
  // Skips blanks, one sign, blanks again and one leading point, then needs a digit: " -5", "- .5"
  // and "+7x" pass, while "abc" and "-" fail.
  size_t i = 0;
  while (i < s.size() && isSpace(s[i])) ++i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  while (i < s.size() && isSpace(s[i])) ++i;
  if (i < s.size() && s[i] == '.') ++i;
  return i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]));
}

// The write bit of the class the program falls in (owner, group, others) is clear. Root, whom the
// system lets write anyway, keeps a protection that leaves no write bit at all.
bool writeProtected(const struct stat& st) {
  // Root is judged by the bits alone, because the system would let it write through any mode; mode
  // 444 therefore refuses root as well.
  const uid_t uid = ::geteuid();
  if (uid == 0) return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
  if (uid == st.st_uid) return (st.st_mode & S_IWUSR) == 0;
  bool member = ::getegid() == st.st_gid;
  if (!member) {
    // getgroups(0, nullptr) returns only the count of supplementary groups and the second call
    // fills them; if the count changed in between, member stays false.
    const int n = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(n > 0 ? static_cast<size_t>(n) : 0);
    if (n > 0 && ::getgroups(n, groups.data()) == n)
      member = std::find(groups.begin(), groups.end(), st.st_gid) != groups.end();
  }
  // A group member who is not the owner is judged by the group bit, and anyone else by the others'
  // bit. For mode 664 and a stranger this checks S_IWOTH, which is clear, so the file counts as
  // protected.
  return (st.st_mode & (member ? S_IWGRP : S_IWOTH)) == 0;
}

std::string parentFolder(const std::string& path) {
  // "a/b.pnd" gives "a", "/b.pnd" gives "/", and a bare "b.pnd" gives the current folder ".".
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}
}  // namespace

// ---- reading -------------------------------------------------------------------------------

std::string skipByteOrderMark(std::string text) {
  // compare at position 0 on a text shorter than three bytes simply compares unequal, so empty and
  // tiny files pass through unchanged.
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  return text;
}

ItemReader::ItemReader(const std::string& gamePath)
    : text_(skipByteOrderMark(readFileBytes(resolvePath(gamePath)))) {}

// Text given in memory goes through the same byte-order-mark stripping as a file's text.
ItemReader ItemReader::fromText(std::string text) {
  ItemReader r;
  r.text_ = skipByteOrderMark(std::move(text));
  return r;
}

bool ItemReader::eof() const {
  // Works on a copy of the cursor and skips exactly what next() skips, so eof() is true precisely
  // when next() would raise InputPastEnd.
  size_t p = pos_;
  while (p < text_.size() && (isSpace(text_[p]) || isLineEnd(text_[p]))) ++p;
  return p >= text_.size();
}

std::string ItemReader::next() {
  // Items never start on a blank line: spaces and line ends before an item are skipped.
  while (pos_ < text_.size() && (isSpace(text_[pos_]) || isLineEnd(text_[pos_]))) ++pos_;
  if (pos_ >= text_.size()) vbRaise(vberr::InputPastEnd);
  std::string item;
  // A quoted item runs to the next double quote; there is no escape for a quote inside it.
  // Anything after the closing quote, up to the comma or line end, is dropped, so "ab" x, reads
  // ab.
  if (text_[pos_] == '"') {
    size_t close = text_.find('"', pos_ + 1);
    if (close == std::string::npos) close = text_.size();  // a truncated file: take what is there
    item = text_.substr(pos_ + 1, close - pos_ - 1);
    // Without a closing quote the cursor stays at the end of the text, so the next call raises
    // InputPastEnd.
    pos_ = close < text_.size() ? close + 1 : close;
    while (pos_ < text_.size() && text_[pos_] != ',' && !isLineEnd(text_[pos_])) ++pos_;
  } else {
    size_t b = pos_;
    while (pos_ < text_.size() && text_[pos_] != ',' && !isLineEnd(text_[pos_])) ++pos_;
    // Unquoted items lose their trailing blanks; the leading ones were already skipped, so "  12
    // ," reads 12.
    size_t e = pos_;
    while (e > b && isSpace(text_[e - 1])) --e;
    item = text_.substr(b, e - b);
  }
  // Exactly one separator is consumed: a comma, CR LF as one line end, a lone CR, or a LF. After
  // "a," the line end is left in place, so a following readLine returns "" and a following next()
  // skips it as blank.
  if (pos_ < text_.size()) {
    if (text_[pos_] == ',') {
      ++pos_;
    } else if (text_[pos_] == '\r') {
      ++pos_;
      if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    } else {
      ++pos_;
    }
  }
  return item;
}

std::string ItemReader::readString() { return next(); }

std::string ItemReader::readLine() {
  // Takes raw text from the cursor, with no blank skipping and no quote handling. Right after
  // next() has consumed a line end, it returns the whole next line.
  if (pos_ >= text_.size()) vbRaise(vberr::InputPastEnd);
  size_t b = pos_;
  while (pos_ < text_.size() && !isLineEnd(text_[pos_])) ++pos_;
  std::string line = text_.substr(b, pos_ - b);
  // A CR takes a following LF with it, and a lone LF returns at once, so "x\n\ny" yields "x" and
  // then an empty line.
  if (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
  else if (pos_ < text_.size()) { ++pos_; return line; }
  if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
  return line;
}

double ItemReader::readNumber() {
  std::string item = next();
  // Either word matches in any case and gives -1 or 0, so readBool reads back what writeBool
  // wrote.
  if (equalsIgnoreCase(item, "#TRUE#")) return -1.0;
  if (equalsIgnoreCase(item, "#FALSE#")) return 0.0;
  // A blank or all-space item counts as 0 rather than a mismatch. Only text without a leading
  // digit raises TypeMismatch, so "12abc" still goes to Val.
  if (Trim(item).empty()) return 0.0;
  if (!hasNumericPrefix(item)) vbRaise(vberr::TypeMismatch);
  return Val(item);
}

int16_t ItemReader::readInteger() { return CInt(readNumber()); }

int32_t ItemReader::readLong() { return CLng(readNumber()); }

float ItemReader::readSingle() {
  double v = readNumber();
  // The bound is the largest finite float. A larger double would become infinity in the cast, so
  // it raises Overflow instead.
  if (std::fabs(v) > 3.4028234663852886e38) vbRaise(vberr::Overflow);
  return static_cast<float>(v);
}

// Only an exact 0 is False, whether from "0", #FALSE# or an empty item; -1, 0.5 and 2 are all
// True.
bool ItemReader::readBool() { return readNumber() != 0.0; }

// ---- writing -------------------------------------------------------------------------------

ItemWriter::ItemWriter(const std::string& gamePath) : path_(resolvePath(gamePath)) {}

ItemWriter::~ItemWriter() = default;

ItemWriter& ItemWriter::writeString(const std::string& s) {
  std::string safe = s;
  // A quoted item cannot hold a quote, so each one becomes '. The notice shows the text as it will
  // be stored.
  if (safe.find('"') != std::string::npos) {
    safe = Replace(safe, "\"", "'");
    reportNotice("double quote replaced by ' in: " + safe);
  }
  // The writer adds a comma before every item except the first on a line; lineHasItem_ tracks this
  // and endLine() resets it.
  if (lineHasItem_) text_ += ',';
  text_ += '"';
  text_ += safe;
  text_ += '"';
  lineHasItem_ = true;
  return *this;
}

ItemWriter& ItemWriter::writeNumber(double v) {
  // The checks come before the comma is added, so a raise leaves text_ unchanged.
  if (std::isnan(v)) vbRaise(vberr::InvalidCall);
  if (std::isinf(v)) vbRaise(vberr::Overflow);
  if (lineHasItem_) text_ += ',';
  text_ += CStr(v);
  lineHasItem_ = true;
  return *this;
}

ItemWriter& ItemWriter::writeSingle(float v) {
  if (std::isnan(v)) vbRaise(vberr::InvalidCall);
  if (std::isinf(v)) vbRaise(vberr::Overflow);
  char buf[64];  // the longest fixed text of a float (3.4e38: 39 digits and a sign) fits
  // The fixed format without a precision gives the shortest digits that read back as the same
  // float, with no exponent: 0.1f writes 0.1 and 1e10f writes 10000000000.
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  if (lineHasItem_) text_ += ',';
  text_.append(buf, r.ptr);
  lineHasItem_ = true;
  return *this;
}

ItemWriter& ItemWriter::writeBool(bool b) {
  if (lineHasItem_) text_ += ',';
  text_ += b ? "#TRUE#" : "#FALSE#";
  lineHasItem_ = true;
  return *this;
}

// Ends the line even when it holds no item, so calling it twice writes an empty line.
ItemWriter& ItemWriter::endLine() {
  text_ += "\r\n";
  lineHasItem_ = false;
  return *this;
}

// A pending line of items is ended first, so the plain text always stands on a line of its own.
// Its own line end then leaves lineHasItem_ false.
ItemWriter& ItemWriter::writeLine(const std::string& text) {
  if (lineHasItem_) endLine();
  text_ += text;
  return endLine();
}

// Nothing reaches the disk before this call. text_ is kept, so a second commit writes the same
// text again.
void ItemWriter::commit() {
  writeFileAtomic(path_, text_);
  committed_ = true;
}

// ---- line files and whole files ------------------------------------------------------------

std::vector<std::string> readLines(const std::string& gamePath) {
  // Line ends follow readLine's rules: "a\r\n\r\nb" gives "a", "", "b". A final line end adds no
  // empty line, so "a\r\n" gives just "a".
  const std::string text = skipByteOrderMark(readFileBytes(resolvePath(gamePath)));
  std::vector<std::string> lines;
  size_t b = 0;
  while (b < text.size()) {
    size_t e = b;
    while (e < text.size() && !isLineEnd(text[e])) ++e;
    lines.push_back(text.substr(b, e - b));
    // CR LF, LF or a lone CR ends the line; the last line may have no end.
    if (e < text.size() && text[e] == '\r') ++e;
    else if (e < text.size()) { b = e + 1; continue; }
    if (e < text.size() && text[e] == '\n') ++e;
    b = e;
  }
  return lines;
}

void writeLines(const std::string& gamePath, const std::vector<std::string>& lines) {
  // Every line ends with CR LF, the last one included. An empty list writes an empty file, which
  // readLines reads back as no lines.
  std::string text;
  for (const std::string& l : lines) {
    text += l;
    text += "\r\n";
  }
  writeFileAtomic(resolvePath(gamePath), text);
}

std::string writeRefusal(int err) {
  switch (err) {
    case EROFS: return "the folder is read-only";
    case ENOSPC:
    case EDQUOT: return "no space left on the disk";
    case EACCES:
    case EPERM: return "permission denied";
    case ELOOP: return "a link that leads back to itself";
    default: return std::strerror(err);
  }
}

void raiseWriteRefused(int err) {
  vbRaise(vberr::FileAccess, vbErrorDescription(vberr::FileAccess) + " (" + writeRefusal(err) + ")");
}

void writeFileAtomic(const std::string& realPath, const std::string& bytes) {
  // A link the player made stays a link: the write lands at the end of its chain.
  int linkErr = 0;
  const std::string target = followLinks(realPath, linkErr);
  if (linkErr != 0) raiseWriteRefused(linkErr);
  // This stat is of the chain's end, so the mode that is checked and kept belongs to the file
  // actually replaced.
  struct stat st;
  const bool existed = ::stat(target.c_str(), &st) == 0;
  if (existed && S_ISREG(st.st_mode) && writeProtected(st))
    vbRaise(vberr::FileAccess, vbErrorDescription(vberr::FileAccess) + " (" + WriteProtectedReason + ")");
  // The temporary sits in the target's folder, so the rename stays within one file system and
  // replaces the target in a single step. mkstemp creates it exclusively and fills the six X with
  // letters or digits, the form isWriteTemporary looks for.
  std::string tmp = target + WriteTemporaryMark + "XXXXXX";
  int fd = ::mkstemp(tmp.data());
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) vbRaise(vberr::PathNotFound);
    raiseWriteRefused(errno);
  }
  int err = 0;  // errno of the first step that failed
  // Records the errno of the first failure only and keeps it through later steps such as close; a
  // failure that left errno at zero is reported as EIO.
  auto step = [&err](bool ok) {
    if (!ok && err == 0) err = errno != 0 ? errno : EIO;
    return ok;
  };
  mode_t mode;
  // mkstemp creates the file with mode 0600, so fchmod gives it the replaced file's permission and
  // special bits, or, for a new file, what open with 0666 gives under the umask. The umask can
  // only be read by setting it, hence the immediate restore.
  if (existed) {
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  bool ok = step(::fchmod(fd, mode) == 0);
  size_t done = 0;
  while (ok && done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // Without this, a write that returns 0 for a non-empty buffer would loop forever; ENOSPC ends
    // the loop with a reason.
    if (n == 0) errno = ENOSPC;  // a write that takes nothing: the medium is full
    if (n <= 0) ok = step(false);
    else done += static_cast<size_t>(n);
  }
  // The data are synced before the rename, so a crash cannot leave the target's name on a file
  // whose contents never reached the disk.
  if (ok) ok = step(::fsync(fd) == 0);
  // close runs on every path, and its failure counts even after a successful write.
  if (::close(fd) != 0) ok = step(false);
  if (ok) {
    if (const int refused = renamePath(tmp, target)) {
      errno = refused;
      ok = step(false);
    }
  }
  // On any failure the temporary is removed and never renamed, so the target keeps its old
  // contents.
  if (!ok) {
    ::unlink(tmp.c_str());
    raiseWriteRefused(err);
  }
  // Runs only after a successful rename; it makes the new directory entry itself durable.
  syncFolder(parentFolder(target));
}

void syncFolder(const std::string& realFolder) {
  const int fd = ::open(realFolder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

namespace {
// name is a write's temporary of the file named base: base + WriteTemporaryMark + 6 letters or
// digits ("" base: of any file).
bool isWriteTemporary(const std::string& name, const std::string& base) {
  const std::string markText = WriteTemporaryMark;
  // For "options.pnd.quorvex-writing-Ab12Z9" the mark is found at 11, exactly 6 alphanumerics
  // follow it, and base "options.pnd" matches the text before it. A mark at 0 is refused because a
  // temporary always has a target name in front.
  const size_t mark = name.rfind(markText);
  if (mark == std::string::npos || mark == 0 || name.size() != mark + markText.size() + 6) return false;
  if (!base.empty() && name.compare(0, mark, base) != 0) return false;
  if (!base.empty() && mark != base.size()) return false;
  return std::all_of(name.begin() + static_cast<long>(mark + markText.size()), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// The entries of realFolder other than "." and ".." (none when it cannot be read).
std::vector<std::string> folderEntries(const std::string& realFolder) {
  std::vector<std::string> names;
  DIR* d = ::opendir(realFolder.c_str());
  if (!d) return names;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(d);
  return names;
}

// Removes from realFolder the regular files that are write temporaries of base (see above).
void removeTemporaries(const std::string& realFolder, const std::string& base) {
  for (const std::string& name : folderEntries(realFolder)) {
    if (!isWriteTemporary(name, base)) continue;
    const std::string path = realFolder + "/" + name;
    struct stat st;
    // lstat rather than stat: a link or folder that only bears a temporary's name is left alone,
    // and nothing is deleted through a link.
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(path.c_str());
  }
}
}  // namespace

void removeWriteLeftoversOf(const std::string& realPath) {
  int err = 0;
  const std::string end = followLinks(realPath, err);
  struct stat st;
  // A missing end is still searched, since a write cut off before its rename leaves only the
  // temporary. A looping chain, or an end that is a folder or another non-file, stops here.
  if (err != 0 || end.empty() || (::stat(end.c_str(), &st) == 0 && !S_ISREG(st.st_mode))) return;
  // rfind('/') + 1 is the start of the last component; with no slash, npos + 1 wraps to 0 and the
  // whole end is the name.
  removeTemporaries(parentFolder(end), end.substr(end.rfind('/') + 1));
}

void removeWriteLeftoversIn(const std::string& realFolder, const std::string& extension) {
  for (const std::string& name : folderEntries(realFolder)) {
    const std::string path = realFolder + "/" + name;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) continue;
    const size_t mark = name.rfind(WriteTemporaryMark);
    // A regular file shaped like a temporary is judged by the name its write would replace, and
    // anything else by its own name: "save.PND.quorvex-writing-x1y2z3" counts for ".pnd" through
    // "save.PND", ignoring case.
    const std::string target = S_ISREG(st.st_mode) && isWriteTemporary(name, "") ? name.substr(0, mark) : name;
    // Requiring more than the extension means a name that is only ".pnd" does not count.
    const bool named = target.size() > extension.size() &&
                       equalsIgnoreCase(target.substr(target.size() - extension.size()), extension);
    if (!named) continue;
    // A temporary is removed only when its target is missing or not a link, because a write
    // through a link leaves its temporary beside the chain's end rather than here.
    if (target == name) {
      // A write through a link puts its temporary beside the chain's end.
      if (S_ISLNK(st.st_mode)) removeWriteLeftoversOf(path);
    } else if (::lstat((realFolder + "/" + target).c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      ::unlink(path.c_str());  // a temporary of such a file, where its write lands
    }
  }
}

// Runs writeFileAtomic's checks in the same order and returns at the first obstacle. A missing
// target is no obstacle by itself; only its folder is then probed, with a real temporary.
std::string writeBlocker(const std::string& realPath) {
  int linkErr = 0;
  const std::string target = followLinks(realPath, linkErr);
  if (linkErr != 0) return writeRefusal(linkErr);
  struct stat st;
  if (::stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return "a folder, not a file";
    if (!S_ISREG(st.st_mode)) return "not a plain file";
    if (writeProtected(st)) return WriteProtectedReason;
  }
  // What the temporary beside the target meets: the folder missing, read-only, not ours.
  std::string probe = target + WriteTemporaryMark + "XXXXXX";
  const int fd = ::mkstemp(probe.data());
  if (fd < 0)
    return errno == ENOENT || errno == ENOTDIR
               ? "the folder " + gamePathOf(parentFolder(target)) + " is missing"
               : writeRefusal(errno);
  ::close(fd);
  ::unlink(probe.c_str());
  return "";
}

std::string readFileBytes(const std::string& realPath, uint64_t maxBytes) {
  std::string bytes;
  uint64_t size = 0;
  // NotAFile and Failed both fall to the default FileAccess, with no reason text; size carries the
  // byte count that readWholeFile saw for a TooLarge result.
  switch (readWholeFile(realPath, bytes, maxBytes, &size)) {
    case FileRead::Read: return bytes;
    case FileRead::Missing: vbRaise(vberr::FileNotFound);
    case FileRead::TooLarge: vbRaise(vberr::FileAccess, tooLargeReason(size));
    default: vbRaise(vberr::FileAccess);
  }
}
