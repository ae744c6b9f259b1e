/*
 * Maps the game's backslash paths onto the disk below the program's folder, and provides the
 * file-system steps the item readers and writers use. resolvePath normalises a game path and
 * matches each component to an existing entry ignoring case, taking the rest as written once a
 * component is absent; gamePathOf maps a real path back for messages. Every resolved path starts
 * from appPath, which comes from the executable's location unless setAppPath gave one.
 * readWholeFile, followLinks and renamePath serve the atomic writes, and renamePath consults a
 * fault hook that tests can install.
 */
#include "runtime/Paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "runtime/Strings.h"
#include "runtime/VbError.h"

namespace {
std::string& appPathStore() {
  // A function-local static, built on first use; empty means the folder has not been set yet.
  static std::string p;
  return p;
}

std::string stripTrailingSlash(std::string p) {
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

// resolvePath's choice for one component (entryNamed); name itself, found false, when none.
std::string matchComponent(const std::string& folder, const std::string& name, bool& found) {
  const std::string entry = entryNamed(folder, name);
  found = !entry.empty();
  return found ? entry : name;
}

bool wildMatch(const char* p, const char* s) {
  // '*' any run, '?' one character; letters compared ignoring case.
  const char* starP = nullptr;
  const char* starS = nullptr;
  // On a mismatch after a '*', the '*' takes one more character of s and matching resumes after
  // it. "*.pnd" against "a.b.PND" succeeds once the '*' has taken "a.b".
  while (*s) {
    if (*p == '*') {
      starP = p++;
      starS = s;
    } else if (*p == '?' || (*p && std::tolower(static_cast<unsigned char>(*p)) ==
                                      std::tolower(static_cast<unsigned char>(*s)))) {
      ++p;
      ++s;
    } else if (starP) {
      p = starP + 1;
      s = ++starS;
    } else {
      return false;
    }
  }
  while (*p == '*') ++p;
  return *p == 0;
}

// The end of a link chain as the system reaches it: a relative link's ".." taken from the folder
// the link really is in (through any linked folder above it), not from the text of the path. The
// path as it stands when that cannot be worked out.
std::string whereItIs(const std::string& path) {
  std::error_code ec;
  // Resolves the longest existing prefix through the file system, links and ".." included, and
  // joins the rest as text; any error keeps the path as given.
  const std::filesystem::path real = std::filesystem::weakly_canonical(path, ec);
  return ec || real.empty() ? path : real.string();
}
}  // namespace

std::string exeDir() {
  std::string buf(4096, '\0');
  // /proc/self/exe is the running executable's path on Linux. readlink writes no terminating zero,
  // so n sets the length, and any failure gives ".".
  ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return ".";
  buf.resize(static_cast<size_t>(n));
  size_t slash = buf.rfind('/');
  return slash == 0 ? "/" : buf.substr(0, slash);
}

const std::string& appPath() {
  std::string& p = appPathStore();
  // An empty store, including one emptied by setAppPath(""), is filled again from exeDir.
  if (p.empty()) p = exeDir();
  return p;
}

void setAppPath(const std::string& folder) { appPathStore() = stripTrailingSlash(folder); }

std::string resolvePath(const std::string& gamePath) {
  std::vector<std::string> parts;
  std::string cur;
  auto flush = [&] {
    if (cur.empty() || cur == ".") {
    } else if (cur == "..") {
      if (!parts.empty()) parts.pop_back();  // never above the program's folder
    } else {
      parts.push_back(cur);
    }
    cur.clear();
  };
  // Both '\' and '/' separate components, and empty and "." components vanish, so "Data\.\x.pnd"
  // and "Data//x.pnd" give the same parts.
  for (char c : gamePath) {
    if (c == '\\' || c == '/') flush();
    else cur += c;
  }
  flush();
  std::string real = appPath();
  // Once one component is absent nothing below it can exist, so later components are appended as
  // written without searching the disk.
  bool onDisk = true;
  for (const std::string& part : parts) {
    bool found = false;
    std::string name = onDisk ? matchComponent(real, part, found) : part;
    // Avoids a doubled slash when the program's folder is the root.
    if (real != "/") real += '/';
    real += name;
    onDisk = onDisk && found;
  }
  return real;
}

// Exactly one backslash joins the two parts: "a" and "b" give "a\b", and "a\" with "\b" drops one
// separator.
std::string joinGamePath(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  bool aSep = a.back() == '\\' || a.back() == '/';
  bool bSep = b.front() == '\\' || b.front() == '/';
  if (aSep && bSep) return a + b.substr(1);
  if (aSep || bSep) return a + b;
  return a + "\\" + b;
}

FileRead readWholeFile(const std::string& realPath, std::string& bytes, uint64_t maxBytes, uint64_t* fileSize) {
  bytes.clear();
  if (fileSize) *fileSize = 0;
  // A zero byte would cut the path short in c_str, so such a path is reported missing rather than
  // opening a shorter one.
  if (realPath.find('\0') != std::string::npos) return FileRead::Missing;
  // Non-blocking, so that a pipe or device node is refused rather than waited on.
  const int fd = ::open(realPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? FileRead::Missing : FileRead::Failed;
  struct stat st;
  // fstat on the open descriptor judges the file actually opened, not a name that may have changed
  // meanwhile.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return FileRead::NotAFile;
  }
  const auto size = static_cast<uint64_t>(st.st_size);
  if (fileSize) *fileSize = size;
  if (size > maxBytes) {
    ::close(fd);
    return FileRead::TooLarge;
  }
  // The stat size is only a first guess, since the file may change while it is read; reading goes
  // on until read returns 0.
  bytes.resize(static_cast<size_t>(size));
  size_t got = 0;
  bool failed = false, grew = false;
  for (;;) {
    // Growth is read in 64 KiB steps up to maxBytes + 1, and holding that extra byte proves the
    // file is over the limit. With maxBytes 100 and 90 bytes at fstat that grow to 150, the buffer
    // grows to 101 and ends in TooLarge with fileSize 101. The guard stops maxBytes + 1 from
    // wrapping to 0.
    if (got == bytes.size()) {  // the file grew since fstat
      if (got > maxBytes) {
        grew = true;
        break;
      }
      const uint64_t cap = maxBytes < UINT64_MAX ? maxBytes + 1 : maxBytes;  // one byte past the limit tells
      bytes.resize(static_cast<size_t>(std::min<uint64_t>(got + 65536, cap)));
    }
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed = n < 0;
      break;
    }
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  // A file that grew past the limit reports the bytes seen, not its full size.
  if (grew) {
    if (fileSize) *fileSize = got;
    bytes.clear();
    return FileRead::TooLarge;
  }
  bytes.resize(got);
  if (failed) {
    bytes.clear();
    return FileRead::Failed;
  }
  return FileRead::Read;
}

std::string gamePathOf(const std::string& realPath) {
  const std::string& root = appPath();
  std::string shown = realPath;
  // Under the program's folder the prefix is cut and '/' becomes '\': with root "/g",
  // "/g/Data/a.pnd" shows as \Data\a.pnd. The '/' check keeps "/game" from counting as under "/g".
  if (realPath.size() > root.size() && realPath.compare(0, root.size(), root) == 0 && realPath[root.size()] == '/') {
    shown = realPath.substr(root.size());
    std::replace(shown.begin(), shown.end(), '/', '\\');
  }
  for (char& c : shown)  // a control byte (a zero byte above all) would cut or garble the message
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  return shown;
}

namespace {
std::function<int(const std::string&, const std::string&)>& renameFault() {
  // Empty until setRenameFaultForTests installs a hook.
  static std::function<int(const std::string&, const std::string&)> fault;
  return fault;
}
}  // namespace

// Returns 0 on success, else the errno of the failure. A non-zero result from the hook is returned
// as that failure, and the rename is then not attempted.
int renamePath(const std::string& from, const std::string& to) {
  if (renameFault()) {
    if (const int err = renameFault()(from, to)) return err;
  }
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

void setRenameFaultForTests(std::function<int(const std::string& from, const std::string& to)> fault) {
  renameFault() = std::move(fault);
}

std::string entryNamed(const std::string& realFolder, const std::string& name) {
  // The exact name wins when it exists, even as a dangling link. Otherwise the byte-wise smallest
  // name equal ignoring case wins, so "A.PND" beats "a.pnd" whatever order the folder lists them
  // in; "" when the folder cannot be read or nothing matches.
  if (entryExists(realFolder + "/" + name)) return name;
  DIR* d = ::opendir(realFolder.c_str());
  if (!d) return "";
  std::string best;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (equalsIgnoreCase(n, name) && (best.empty() || n < best)) best = n;
  }
  ::closedir(d);
  return best;
}

bool entryExists(const std::string& realPath) {
  struct stat st;
  // lstat, so a dangling link counts as an entry; fileExists below follows links and needs a
  // regular file at the end.
  return ::lstat(realPath.c_str(), &st) == 0;
}

bool fileExists(const std::string& realPath) {
  struct stat st;
  return ::stat(realPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string followLinks(const std::string& realPath, int& err) {
  err = 0;
  std::string path = realPath;
  // A path that is not a link returns unchanged; a chain's end goes through whereItIs, and 40 hops
  // without an end give ELOOP.
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return hop == 0 ? path : whereItIs(path);
    // A link's st_size is the length of its text; 255 bytes are allowed when it reports 0, and the
    // buffer has one byte more.
    std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n < 0) return path;  // gone meanwhile: the path is as good as any
    target.resize(static_cast<size_t>(n));
    // "slot/" and "slot/." name the folder "slot" itself (the form a shell's completion writes).
    for (;;) {
      if (target.size() > 1 && target.back() == '/')
        target.pop_back();
      else if (target.size() > 2 && target.compare(target.size() - 2, 2, "/.") == 0)
        target.resize(target.size() - 2);
      else
        break;
    }
    if (target.empty()) return path;
    // A relative link text is taken from the link's own folder: "/g/Save/x.pnd" holding "../y.pnd"
    // becomes "/g/Save/../y.pnd".
    if (target[0] != '/') {
      const size_t slash = path.rfind('/');
      target = (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/" + target;
    }
    path = target;
  }
  err = ELOOP;
  return "";
}

std::vector<std::string> listFiles(const std::string& realFolder, const std::string& pattern) {
  DIR* d = ::opendir(realFolder.c_str());
  if (!d) vbRaise(vberr::PathNotFound);
  // "*.*" means every file, also those without an extension.
  std::string pat = (pattern == "*.*" || pattern.empty()) ? "*" : pattern;
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (n == "." || n == "..") continue;
    // stat follows links, so links to regular files are listed, while folders and dangling links
    // are not.
    if (!fileExists(realFolder + "/" + n)) continue;
    if (wildMatch(pat.c_str(), n.c_str())) names.push_back(n);
  }
  ::closedir(d);
  // Sorted ignoring case with byte-wise tie-breaks, so the result does not depend on the folder's
  // order: "b", "A", "a" come out as "A", "a", "b".
  std::sort(names.begin(), names.end(), [](const std::string& x, const std::string& y) {
    std::string lx = LCase(x), ly = LCase(y);
    return lx != ly ? lx < ly : x < y;
  });
  return names;
}
