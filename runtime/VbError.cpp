/*
 * Turns the runtime's error numbers and any caught exception into the number and text the runtime
 * reports. A VbError carries its own number beside the description held by std::runtime_error.
 * errorNumber and errorText check for a VbError first, then treat failed allocations as
 * OutOfMemory. vbRaise and vbCheckIndex are the throwing entry points.
 */
#include "runtime/VbError.h"

#include <new>
#include <stdexcept>
#include <string>

VbError::VbError(int number, const std::string& description)
    : std::runtime_error(description), number_(number) {}

// Delegates so a number-only error takes the standard description; a number without a case, such
// as 999, gets the application-defined text.
VbError::VbError(int number) : VbError(number, vbErrorDescription(number)) {}

std::string vbErrorDescription(int number) {
  switch (number) {
    case vberr::InvalidCall: return "Invalid procedure call or argument";
    case vberr::Overflow: return "Overflow";
    case vberr::OutOfMemory: return "Out of memory";
    case vberr::Subscript: return "Subscript out of range";
    case vberr::DivisionByZero: return "Division by zero";
    case vberr::TypeMismatch: return "Type mismatch";
    case vberr::BadFileName: return "Bad file name or number";
    case vberr::FileNotFound: return "File not found";
    case vberr::InputPastEnd: return "Input past end of file";
    case vberr::FileAccess: return "Path/File access error";
    case vberr::PathNotFound: return "Path not found";
    case vberr::ObjectMissing: return "Object variable or With block variable not set";
    default: return "Application-defined or object-defined error";
  }
}

namespace {
// std::length_error counts as a failed allocation, as when a string is asked to grow past its
// max_size.
bool allocationFailed(const std::exception& e) {
  return dynamic_cast<const std::bad_alloc*>(&e) != nullptr || dynamic_cast<const std::length_error*>(&e) != nullptr;
}
}  // namespace

int errorNumber(const std::exception& e) {
  if (const auto* vb = dynamic_cast<const VbError*>(&e)) return vb->number();
  return allocationFailed(e) ? vberr::OutOfMemory : vberr::InvalidCall;
}

std::string errorText(const std::exception& e) {
  // The VbError test comes first, so VbError(7, "custom") keeps "custom", while a bare
  // std::bad_alloc reads "Out of memory" instead of the library's own what().
  if (dynamic_cast<const VbError*>(&e) == nullptr && allocationFailed(e)) return vbErrorDescription(vberr::OutOfMemory);
  return e.what();
}

void vbRaise(int number) { throw VbError(number); }

void vbRaise(int number, const std::string& description) { throw VbError(number, description); }

void vbCheckIndex(long long i, long long lo, long long hi) {
  // Both bounds are inclusive: (31, 0, 31) passes, while (32, 0, 31) and (-1, 0, 31) raise 9.
  if (i < lo || i > hi) vbRaise(vberr::Subscript);
}
