/*
 * Helpers for level files: writeSingle stores a Single as the shortest decimal text that reads
 * back to the same float, damagedFile rethrows an error with the file path added, and readVector
 * reads x, y, z in order.
 */
#include "levels/LevelIO.h"

#include <cstdio>
#include <cstdlib>

void writeSingle(ItemWriter& w, Single v) {
  if (v == 0.0f) {
    w.writeNumber(0.0);
    return;
  }
  char buf[48];
  // Tries 1 to 9 significant digits, since 9 is enough for any float, so buf ends holding the
  // shortest text that round-trips.
  for (int prec = 1; prec <= 9; ++prec) {
    std::snprintf(buf, sizeof buf, "%.*g", prec, static_cast<double>(v));
    if (static_cast<float>(std::strtod(buf, nullptr)) == v) break;
  }
  // The Double nearest to the short text prints back as that same text.
  w.writeNumber(std::strtod(buf, nullptr));
}

void damagedFile(const std::exception& e, const std::string& gamePath) {
  throw VbError(errorNumber(e), errorText(e) + " (" + gamePath + ")");
}

D3DVECTOR readVector(ItemReader& r) {
  D3DVECTOR v;
  v.x = r.readSingle();
  v.y = r.readSingle();
  v.z = r.readSingle();
  return v;
}
