// The new-game texts "\data\newgame.pnd": seven whole lines, or the refusal that names the file.
#include "fuzz/FuzzGame.h"
#include "interface/CInterface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzWrite("\\data\\newgame.pnd", data, size);
  fuzzRun([] {
    CInterface gi;
    gi.ReadNewGameText();
  });
  return 0;
}
