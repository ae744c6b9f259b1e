// Item files and line files, the game's text data.
// Item files hold records as comma-separated items: strings in double quotes, numbers as plain
// decimal text with '.', Booleans #TRUE#/#FALSE#, lines ended by CR LF. ItemReader takes items
// one at a time, so a comma or a line end ends an item and a quoted item may hold commas.
// Blank lines between items are skipped. Reading past the last item raises VbError 62; a missing
// file raises VbError 53; a number item that holds no number at all raises VbError 13. A file of
// more than MaxTextDataBytes (runtime/FileSizes.h) is refused from its size before it is read:
// VbError 75 "file too large (N bytes)"; line files alike.
// Writers never leave a half-written file: they write a temporary beside the target, flush,
// sync and rename it over the target in commit(). A writer destroyed without commit() leaves
// the target untouched. A double quote inside a string item cannot be stored: writeString
// replaces it with a single quote and reports the replacement through the message log.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/FileSizes.h"

class ItemReader {
 public:
  explicit ItemReader(const std::string& gamePath);   // resolved through resolvePath
  static ItemReader fromText(std::string text);         // for tests and in-memory data
  bool eof() const;               // no item left
  std::string readString();       // quotes removed; an unquoted item is taken as text
  double readNumber();            // Val of the item; #TRUE# reads -1, #FALSE# 0, an empty item 0
  int16_t readInteger();          // CInt(readNumber()): VbError 6 outside the range
  int32_t readLong();             // CLng(readNumber()): VbError 6 outside the range
  float readSingle();             // VbError 6 outside the float range
  bool readBool();                // #TRUE#/#FALSE#, or a number (non-zero = True)
  // The rest of the current line as it stands (no quoting), for files that mix plain lines and
  // items; after the last item of a line it is the next line. VbError 62 at the end.
  std::string readLine();

 private:
  ItemReader() = default;
  std::string next();
  std::string text_;
  size_t pos_ = 0;
};

class ItemWriter {
 public:
  explicit ItemWriter(const std::string& gamePath);
  ~ItemWriter();
  ItemWriter(const ItemWriter&) = delete;
  ItemWriter& operator=(const ItemWriter&) = delete;
  ItemWriter& writeString(const std::string& s);
  ItemWriter& writeNumber(double v);     // shortest text that reads back exactly; NaN/inf raise
  // A Single: the shortest plain decimal text (no exponent) that reads back as the same Single;
  // NaN/inf raise.
  ItemWriter& writeSingle(float v);
  ItemWriter& writeBool(bool b);
  ItemWriter& endLine();                 // CR LF
  ItemWriter& writeLine(const std::string& text);  // a plain line as it stands (ends the current one)
  // Atomic replace of the target; VbError 76 when its folder is missing, 75 on any other
  // failure (the target is then untouched, no temporary is left), its text ending with the
  // reason in parentheses (writeRefusal).
  void commit();
  const std::string& text() const { return text_; }

 private:
  std::string path_;
  std::string text_;
  bool lineHasItem_ = false;
  bool committed_ = false;
};

// A UTF-8 byte-order mark at the start of a text file (as many editors save one) is not data:
// the readers above and readLines drop it.
std::string skipByteOrderMark(std::string text);

// Line files: read whole, one line at a time (no quoting); CR LF, LF or CR line ends.
std::vector<std::string> readLines(const std::string& gamePath);   // VbError 53 when missing
void writeLines(const std::string& gamePath, const std::vector<std::string>& lines);  // atomic, CR LF
// The mark of a write's temporary: the target's name + WriteTemporaryMark + 6 letters or digits
// ("options.pnd.quorvex-writing-Ab12Z9"), a name no player gives a file of their own.
inline constexpr const char* WriteTemporaryMark = ".quorvex-writing-";
// Atomic whole-file write of bytes to a real (already resolved) path; errors as commit(). A path
// that is a symbolic link (or a chain of them) is written at its target and stays a link; a chain
// that loops is refused (VbError 75, writeRefusal(ELOOP)). An existing file whose mode bits deny the
// write (mode 444; checked from the bits, so root is refused too) is refused with VbError 75 ending
// in "(" + WriteProtectedReason + ")", and left as it is. Its temporary is named as above, in the
// folder of the file actually replaced.
void writeFileAtomic(const std::string& realPath, const std::string& bytes);
inline constexpr const char* WriteProtectedReason = "the file is write-protected";
// Makes the renames inside a real folder durable (fsync of the folder); a folder that cannot be
// opened is left as it is.
void syncFolder(const std::string& realFolder);
// The program's start removes what writes cut off by a kill or a crash left, and nothing else:
// the temporaries (regular files named as above) of the files the game itself writes, each only
// where its write lands. removeWriteLeftoversOf takes one such file (a real path): its own
// temporaries beside the end of its link chain when it is a link, else beside it; nothing when
// that end is a folder or the chain loops. removeWriteLeftoversIn takes a folder whose files of one
// extension (".pnd", ignoring case) the game may write, whatever their names (an editor's folder):
// the temporaries of such names in it, and those beside the end of each link of such a name. A
// folder that does not exist or cannot be read is left alone.
void removeWriteLeftoversOf(const std::string& realPath);
void removeWriteLeftoversIn(const std::string& realFolder, const std::string& extension);
// Why writeFileAtomic would refuse to write a real path, "" when nothing is seen in its way: a
// link that loops, a folder or other non-file at the end of the chain ("a folder, not a file"),
// WriteProtectedReason, or what a temporary beside the target meets (writeRefusal: "the folder is
// read-only", "permission denied"). Tries that with a temporary of its own, removed at once.
std::string writeBlocker(const std::string& realPath);
// Why the system refused a write, from its errno, in words a player can act on: "the folder is
// read-only" (EROFS), "no space left on the disk" (ENOSPC, EDQUOT), "permission denied" (EACCES,
// EPERM), "a link that leads back to itself" (ELOOP), else the system's own text.
std::string writeRefusal(int err);
// Raises VbError 75 "Path/File access error (<writeRefusal(err)>)".
[[noreturn]] void raiseWriteRefused(int err);
// The whole of a file (a real path): VbError 53 when missing, 75 for a folder or a file it cannot
// read, 75 "file too large (N bytes)" for one of more than maxBytes, refused before it is read.
std::string readFileBytes(const std::string& realPath, uint64_t maxBytes = MaxTextDataBytes);
