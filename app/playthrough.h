// Playthroughs: scripts (content/playthroughs/*.yaml, their format in app/playthrough_script.h)
// that play the game through the input path only, never by calling components.
// The run fails at the first step that times out (with its line and what it waited for) and
// when anything is logged at error level (unless `allowErrors: true`), and when a dump or a
// screenshot cannot be written.
#pragma once
#include <string>

#include "app/playthrough_script.h"
#include "core/engine.h"
#include "core/screen.h"

namespace gloam {

struct PlayOptions {
  std::string file;
  bool headless = true;
  std::string screenshotDir = ".";  // window runs
  // Window runs: draw only the frames a screenshot keeps (the rest are run, not drawn), so a long
  // route costs the software rasteriser eight pictures instead of thousands.
  bool shotsOnly = false;
  std::string dumpOut;              // the state when the run ends (passed or not), as --dump writes it
  std::string dumpFrames;           // --dump N[,N...]: these frames into dumpOut instead
  int width = 1280, height = 720;
  bool gles = false;
  // Window runs, for tests of what the display shows: in the frame of every scene change the
  // frame is written to the screenshot folder, presented, and a line "gloam: presented ID SCENE
  // PNG" (ID: the X window) printed; the run goes on once a line arrives on stdin.
  bool presentHandshake = false;
  engine::SafeInsets safeArea;
  // From the command line; override the script's own when set.
  float dt = 0;
  bool seedSet = false;
  unsigned long long seed = 0;
};

// Loads the script, runs it on a new engine made from `engineOptions`, prints one line per step
// failure and a summary line; returns the process exit code (0 only when every step passed).
int RunPlaythrough(const PlayOptions& options, engine::EngineOptions engineOptions);

}  // namespace gloam
