/*
 * Tests the error trap. vbTrap runs a callable and returns true if nothing is thrown. If the
 * callable throws, the error is reported as one line, "Error in <name>: <text>", through the sink
 * installed by setTrapSink, and vbTrap returns false. errorNumber and errorText map exceptions to
 * runtime error numbers and messages.
 */
#include "runtime/Trap.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/Numbers.h"

TEST(Trap, TrappedErrorsBecomeOneLineAndTheCallReturns) {
  std::vector<std::string> lines;
  setTrapSink([&](const std::string& l) { lines.push_back(l); });
  int after = 0;
  EXPECT_FALSE(vbTrap("loadShipDefs", [&] {
    CInt(1e9);
    after = 1;
  }));
  EXPECT_FALSE(vbTrap("LoadTex", [] { throw std::runtime_error("bad header"); }));
  EXPECT_TRUE(vbTrap("fine", [] {}));
  // Removes the sink before `lines` goes out of scope, so later traps never write into a dead
  // vector.
  setTrapSink(nullptr);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(lines, (std::vector<std::string>{"Error in loadShipDefs: Overflow", "Error in LoadTex: bad header"}));
}

// A failed allocation reaches a message as the runtime's error 7, never as the library's own name
// for it ("std::bad_alloc").
TEST(Trap, AFailedAllocationReadsOutOfMemory) {
  std::vector<std::string> lines;
  setTrapSink([&](const std::string& l) { lines.push_back(l); });
  EXPECT_FALSE(vbTrap("CMap.Load", [] { throw std::bad_alloc(); }));
  setTrapSink(nullptr);
  EXPECT_EQ(lines, (std::vector<std::string>{"Error in CMap.Load: Out of memory"}));
  EXPECT_EQ(errorNumber(std::bad_alloc()), vberr::OutOfMemory);
  // A string length_error maps to the same message as bad_alloc.
  EXPECT_EQ(errorText(std::length_error("basic_string::_M_create")), "Out of memory");
  EXPECT_EQ(errorNumber(VbError(vberr::InputPastEnd)), vberr::InputPastEnd);
  EXPECT_EQ(errorText(std::runtime_error("bad header")), "bad header");
}
