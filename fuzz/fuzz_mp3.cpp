// MP3 music, through a track's graph on the mixer (no output device): the file is rendered, then
// its first second decoded.
#include <memory>
#include <vector>

#include "fuzz/FuzzGame.h"
#include "platform/DirectShow.h"
#include "platform/DirectSound.h"
#include "runtime/Paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool manual = [] {
    setAudioOutput(AudioOutput::Manual);
    return true;
  }();
  (void)manual;
  fuzzWrite("\\sfx\\music\\fz.mp3", data, size);
  auto graph = std::make_shared<FilgraphManager>();
  if (graph->RenderFile(resolvePath("\\sfx\\music\\fz.mp3")) != D3D_OK) return 0;
  graph->Run();
  renderAudioForTests(44100);
  return 0;
}
