// Paths as the game writes them: backslashes, relative to the program's folder
// ("\data\options.pnd", "models\ship\body.md2", "\gfx\..\maps\losgatos.bmp").
// resolvePath joins them to appPath(), folds doubled separators, resolves "." and ".."
// lexically and matches each component case-insensitively against the disk (the exact
// spelling wins when it exists). A component that does not exist keeps its spelling.
// Every game path is relative to the program's folder, with or without a leading ''; ".."
// never climbs above that folder.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

const std::string& appPath();               // the program's folder, absolute, no trailing '/'
void setAppPath(const std::string& folder);  // tests point the game at another folder
std::string exeDir();                        // the folder of the running executable
std::string resolvePath(const std::string& gamePath);   // appPath() + gamePath, resolved
std::string joinGamePath(const std::string& a, const std::string& b);  // lexical join, '\' separators
// The game path ("\data\save2\save.pnd") of a real path inside the program's folder, for messages; a
// path outside it stays as it is. Control bytes (a zero byte in a name read from a damaged file)
// are shown as '?'.
std::string gamePathOf(const std::string& realPath);
// rename(2) of real paths: 0, or the errno of the refusal. Every rename the game's writers make
// goes through it; a test may stand in the medium's way with setRenameFaultForTests (the fault
// returns an errno to refuse with, 0 to let the rename happen; an empty function removes it).
int renamePath(const std::string& from, const std::string& to);
void setRenameFaultForTests(std::function<int(const std::string& from, const std::string& to)> fault);
bool fileExists(const std::string& realPath);       // a regular file (symbolic links followed)
bool entryExists(const std::string& realPath);      // an entry of any kind (a link itself, even dangling)
// The entry of a real folder that resolvePath takes for name: name itself when an entry of that
// exact spelling exists, else the lowest in byte order of those equal to it ignoring case ("" when
// none, or the folder cannot be read), so that the choice does not depend on directory order.
std::string entryNamed(const std::string& realFolder, const std::string& name);
// Where a write to realPath lands: while the last component is a symbolic link, its target
// (relative targets taken from the folder the link really is in), so that a write through a link
// the player made replaces the target and keeps the link. The end of a chain is given as the
// system finds it, with no "." or ".." and no linked folder in it ("/home/me/out/ro.pnd", not
// "<game>/data/save2/../../../out/ro.pnd"). A link's text that ends in '/' (or "/.") leads where
// the same text without it does. A path that is not a link, or does not exist, is returned as it
// is; a link chain that does not end within 40 steps (a loop) gives "" with err set to ELOOP, and
// err 0 otherwise.
std::string followLinks(const std::string& realPath, int& err);
// The whole of a file in one pass: one open, one size query, the reads. Missing: no such file (a
// path holding a zero byte names none); NotAFile: a folder or anything but a regular file;
// TooLarge: more than maxBytes (runtime/FileSizes.h), refused from its size before anything is
// read (one that grows past it while read is refused too); Failed: it cannot be opened or read.
// bytes is empty unless Read; fileSize, when given, receives the size found (0 when none).
// Touches no state of the program, so any thread may call it.
enum class FileRead { Read, Missing, NotAFile, TooLarge, Failed };
FileRead readWholeFile(const std::string& realPath, std::string& bytes, uint64_t maxBytes,
                       uint64_t* fileSize = nullptr);
// Files (not folders) of a resolved folder whose names match a wildcard pattern (* and ?,
// case-insensitive; "*.*" is every file), sorted by name ignoring case so that the order does
// not depend on the file system. A folder that does not exist raises VbError 76.
std::vector<std::string> listFiles(const std::string& realFolder, const std::string& pattern);
