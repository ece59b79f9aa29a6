// Playthroughs: scripts (content/playthroughs/*.yaml) that play the game through the input path
// only (touches on controls, joystick and look drags, keys), never by calling components.
//
//   start: Start                 # first scene (default: Start)
//   seed: 1                      # random seed (default 1)
//   dt: 0.0166667                # fixed frame delta (default 1/60; from 1e-4 to 1/3 s)
//   player: /Player              # the body `walk` and `look` steer (default /Player)
//   firstRun: true               # the store as on a first run (default: the first run's brightness
//                                # calibration already done, so the menu takes presses at once)
//   steps:
//     - scene: GameScene                       # wait until it is the active scene
//     - tap: /Canvas/Play                      # press and release at the control's centre
//       at: [0.8, 0.5]                         # or there, as fractions of its rectangle (a slider's 80 %)
//     - walk: [3, 0, -2]                       # or an object path; follows a navmesh path
//       within: 0.6
//       untilLog: "Won Game!"                # or done when a log line contains this
//     - look: /Hall/ExitDoor                   # turn body and camera towards it
//     - key: E                                 # press and release
//     - log: "Won Game!"                       # wait for a log line containing the text
//     - expect: {object: /Player, field: HealthBar.currentHealth, min: 1}
//     - wait: 2                                # simulated seconds (0 to 3600)
//     - screenshot: win                        # window runs: <dir>/<name>.png (a plain name)
//     - dump: /tmp/state.yaml                  # the state as --dump writes it
// A file with a `record:` map (written by --record and by crash reports, app/record.h) is a
// recorded run instead: it is replayed frame by frame, headless.
//     - background: true                       # the app goes away (the level pauses; no frames)
//     - foreground: true                       # it comes back; `away: S` seconds passed meanwhile
//       away: 30
//     - back: true                             # Android's back (Escape)
//     - contextloss: true                      # the GL context is lost and made again
//     - size: [2400, 1080]                     # the screen changes size
// Every step takes `timeout` (simulated seconds, 0 to 3600, counted while the pause panel holds
// game time too, as are waits) and `screenshot: NAME` (taken when it ends). A script whose steps
// could run for more than a million frames in all is refused.
// The run fails at the first step that times out (with its line and what it waited for) and
// when anything is logged at error level (unless `allowErrors: true`), and when a dump or a
// screenshot cannot be written.
#pragma once
#include <string>

#include "core/engine.h"
#include "core/screen.h"

namespace gloam {

// The shortest frame a run takes [s]: below it one simulated second is more frames than a check
// should ever run. The longest is the engine's delta cap (Time::maxDelta).
inline constexpr float kMinDt = 1e-4f;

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
