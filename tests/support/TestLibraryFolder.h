// The math library's folder for the test and benchmark programs (tests/support/TestLibraryFolder.cpp
// sets it before main).
#pragma once

// Looks for libTrivec.so in the build's library folder again (after a test pointed the loader
// elsewhere); unloads the library, so the next call loads it from there.
void useTestLibraryFolder();
