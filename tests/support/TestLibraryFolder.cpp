// Linked into every test and benchmark program (not through the support library, so that it is
// always part of the program): before main, points the math library's loader at the folder the
// build writes libTrivec.so to (QV_TEST_LIB_DIR). The game itself looks only in its own folder,
// and a test program's folder holds no library. Tests that need another folder set it with
// TrivecImports::setLibraryFolder and put this one back with useTestLibraryFolder.
#include "tests/support/TestLibraryFolder.h"

#include "engine/TrivecImports.h"

void useTestLibraryFolder() { TrivecImports::setLibraryFolder(QV_TEST_LIB_DIR); }

namespace {
const bool kLibraryFolderSet = (useTestLibraryFolder(), true);
}  // namespace
