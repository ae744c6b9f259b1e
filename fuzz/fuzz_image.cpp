// BMP and DDS pictures, through the texture file reader (the file read whole, its size checked,
// then decoded).
#include <string>

#include "fuzz/FuzzGame.h"
#include "platform/ImageFile.h"
#include "runtime/Paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzWrite("\\gfx\\fz.bmp", data, size);
  DecodedImage image;
  std::string error;
  loadImageFile(resolvePath("\\gfx\\fz.bmp"), image, error);
  return 0;
}
