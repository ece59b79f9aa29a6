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
//     - background: true                       # the app goes away (the level pauses; no frames)
//     - foreground: true                       # it comes back; `away: S` seconds passed meanwhile
//       away: 30
//     - back: true                             # Android's back (Escape)
//     - contextloss: true                      # the GL context is lost and made again
//     - size: [2400, 1080]                     # the screen changes size
// Every step takes `timeout` (simulated seconds, 0 to 3600, counted while the pause panel holds
// game time too, as are waits) and `screenshot: NAME` (taken when it ends). A script whose steps
// could run for more than a million frames in all is refused.
// A file with a `record:` map (written by --record and by crash reports, app/record.h) is a
// recorded run instead: it is replayed frame by frame, headless.
//
// The records the file is read into are checked where they are read, so a bad step is an error at
// its line and column.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "content/node.h"
#include "core/math.h"

namespace gloam {

// The shortest frame a run takes [s]: below it one simulated second is more frames than a check
// should ever run. The longest is the engine's delta cap (Time::maxDelta).
inline constexpr float kMinDt = 1e-4f;

struct Step {
  enum class Kind { Scene, Tap, Walk, Look, Key, Log, Expect, Wait, Screenshot, Dump,
                    Background, Foreground, ContextLoss, Back, Size };
  Kind kind = Kind::Wait;
  int line = 0;
  std::string text;  // scene, object path, log text, key name, screenshot name
  std::optional<engine::Vec3> point;
  engine::Vec2 tapAt{0.5f, 0.5f};  // tap: where on the control, as fractions of its rectangle from its lower left
  float within = 0.6f;
  float timeout = 30;
  float seconds = 0;
  std::string field;
  engine::Node equals;  // as written
  bool hasEquals = false;
  std::optional<double> min, max, near;
  double tolerance = 1e-3;
  std::string shot;
  std::string untilLog;  // walk: also done when a log line contains this (the walk may end the game)
  int width = 0, height = 0;  // size
};

struct Script {
  std::string start = "Start";
  unsigned long long seed = 1;
  float dt = 1.0f / 60.0f;
  std::string player = "/Player";
  bool allowErrors = false;
  bool firstRun = false;
  std::vector<Step> steps;
  engine::Node record;  // a recorded run (app/record.h), replayed frame by frame instead of steps
  bool hasRecord = false;
};

// Reads and checks the script in `file`; false with `error` (each fault at its line and column)
// set on a bad one. `dt` from the command line (0: the script's own) counts in the script's length.
bool LoadScript(const std::string& file, float dt, Script& s, std::string& error);

}  // namespace gloam
