/*
 * Plays a single music track through one global filter graph, kept in four shared interface
 * pointers. LoadMP3 first tears down any previous graph with TerminateEngine, then renders a file
 * from "\sfx\music\"; the other procedures act on the globals and log any failure instead of
 * throwing. LoadFailed lets PlayMP3 stay silent after a load failure that was already reported.
 * mp3FailureReason and getMusicVolume are also called from CMusicTrack.
 */
#include "audio/modDirectShow.h"

#include <cmath>

#include "campaign/CPlayer.h"
#include "engine/MessageLog.h"
#include "platform/Direct3D.h"
#include "runtime/Paths.h"
#include "runtime/VbError.h"

std::shared_ptr<IBasicAudio> DsAudio;
std::shared_ptr<IMediaEvent> DsMediaEvent;
std::shared_ptr<IMediaControl> DsMediaControl;
std::shared_ptr<IMediaPosition> DsMediaPosition;

namespace {
bool LoadFailed = false;  // the last LoadMP3 failed (and said why)

// The procedures' own trap: any failure becomes "ERROR: modDirectShow.<name>()" and False.
template <class F>
bool mp3Trap(const char* name, F&& body) {
  try {
    body();
    return true;
  } catch (const std::exception&) {
    addMessage(std::string("ERROR: modDirectShow.") + name + "()", false);
    return false;
  }
}

IMediaControl& control() {
  if (!DsMediaControl) vbRaise(vberr::ObjectMissing);
  return *DsMediaControl;
}

IMediaPosition& position() {
  if (!DsMediaPosition) vbRaise(vberr::ObjectMissing);
  return *DsMediaPosition;
}

// Whole seconds t as minutes ":" two-digit seconds.
std::string clockText(double t) {
  // CLng rounds, so 125.4 seconds becomes 125 and then "2:05".
  const Long s = CLng(t);
  const Long sec = s % 60;
  return std::to_string(s / 60) + ":" + (sec < 10 ? "0" : "") + std::to_string(sec);
}

void releaseGraph() {
  DsAudio.reset();
  DsMediaEvent.reset();
  DsMediaControl.reset();
  DsMediaPosition.reset();
}
}  // namespace

std::string mp3FailureReason(const std::string& what, const std::string& realPath) {
  std::string text = what;
  // The "path: " form is removed before the bare path, so "a.mp3: not found" with realPath "a.mp3"
  // becomes "not found" and the log names the file once, at its end.
  for (const std::string& named : {realPath + ": ", realPath}) {
    for (size_t at = text.find(named); !named.empty() && at != std::string::npos; at = text.find(named, at))
      text.erase(at, named.size());
  }
  return text;
}

Single getMusicVolume() {
  const double v = Player ? Player->musicVolume : 100.0;
  // A musicVolume of 100 gives 1, 50 gives (10000 - 625) / 10000 = 0.9375, and 0 gives 0; with no
  // player the value is taken as 100.
  return static_cast<Single>((10000.0 - std::pow((100.0 - v) / 10.0, 4)) / 10000.0);
}

bool TerminateEngine() {
  return mp3Trap("TerminateEngine", [] {
    if (DsMediaControl) checkHResult(DsMediaControl->Stop());
    releaseGraph();
  });
}

bool LoadMP3(const std::string& file) {
  // A failed teardown adds a second log line, and no new graph is built.
  if (!TerminateEngine()) {
    addMessage("ERROR: modDirectShow.LoadMP3()", false);
    return false;
  }
  const std::string gamePath = "\\sfx\\music\\" + file;
  const std::string real = resolvePath(gamePath);
  try {
    auto graph = std::make_shared<FilgraphManager>();
    // Stored before RenderFile so that the catch can release a graph whose render failed.
    DsMediaControl = graph;
    checkHResult(graph->RenderFile(real));
    DsAudio = graph;
    checkHResult(DsAudio->put_Volume(0));
    checkHResult(DsAudio->put_Balance(0));
    DsMediaEvent = graph;
    DsMediaPosition = graph;
    checkHResult(DsMediaPosition->put_Rate(1.0));
    checkHResult(DsMediaPosition->put_CurrentPosition(0));
  } catch (const std::exception& e) {
    releaseGraph();
    LoadFailed = true;
    addMessage("ERROR: modDirectShow.LoadMP3() - " + mp3FailureReason(errorText(e), real) + " - " + gamePath, false);
    return false;
  }
  LoadFailed = false;
  return true;
}

bool SetPlayBackVolume(Long v) {
  return mp3Trap("SetPlayBackVolume", [&] {
    if (!DsMediaControl || !DsAudio) return;
    // Unlike CMusicTrack, the result is not clamped; for example, v -800 with a factor of 1 sets
    // -800.
    checkHResult(DsAudio->put_Volume(CLng((v + 4000.0) * getMusicVolume() - 4000)));
  });
}

bool PlayMP3() {
  if (!DsMediaControl && LoadFailed) return false;
  return mp3Trap("PlayMP3", [] { checkHResult(control().Run()); });
}

bool StopMP3() {
  return mp3Trap("StopMP3", [] {
    if (!DsMediaControl) return;  // no track: nothing to stop
    checkHResult(control().Stop());
    checkHResult(position().put_CurrentPosition(0));
  });
}

std::string GetMP3Pos() {
  if (!DsMediaPosition) return "";
  double p = 0, d = 0;
  checkHResult(DsMediaPosition->get_CurrentPosition(p));
  checkHResult(DsMediaPosition->get_Duration(d));
  // The "eof" test uses a second reading taken after the text was built.
  std::string text = clockText(p) + "/" + clockText(d);
  checkHResult(DsMediaPosition->get_CurrentPosition(p));
  checkHResult(DsMediaPosition->get_Duration(d));
  if (p >= d) return "eof";
  return text;
}
