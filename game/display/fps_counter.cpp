// FPSCounter: frames with no time (paused, or a zero step) are left out of the mean; their rate
// would be 0/0.
#include "game/display/fps_counter.h"

#include <cmath>
#include <string>

#include "core/engine.h"
#include "core/time.h"
#include "storage/prefs.h"
#include "ui/text.h"

// Averages the frame rate over short intervals and writes it to a label, for one instance that
// survives scene loads. OnCreate claims Instance and reads the stored choice; OnUpdate gathers
// rates while the counter is shown; ToggleFPS changes the display and stores the choice.
void FPSCounter::Describe(engine::Schema<FPSCounter>& s) {
  s.field("fpsText", &FPSCounter::fpsText)
      .doc("the reading; its object is shown or hidden with the counter")
      .required();
  s.field("updateInterval", &FPSCounter::updateInterval)
      .doc("scaled seconds between readings")
      .positive()
      .unit("s");
  s.state("accum", &FPSCounter::accum).doc("frame rates added up since the last reading").unit("frames/s");
  s.state("frames", &FPSCounter::frames).doc("frames since the last reading");
  s.state("timeLeft", &FPSCounter::timeLeft).doc("time to the next reading").unit("s");
  s.state("isActive", &FPSCounter::isActive).doc("the reading is shown");
  s.op("ToggleFPS", &FPSCounter::ToggleFPS);
}
GLOAM_REGISTER(FPSCounter)

bool FPSCounter::StoredShow() { return engine::Prefs::GetInt(ShowKey, 1) == 1; }

void FPSCounter::OnCreate() {
  if (Instance.present() && Instance.get() != this) {
    // A later copy removes its whole object and returns, leaving the first one as Instance.
    engine::Destroy(&object());
    return;
  }
  Instance = this;
  engine::DontDestroyOnLoad(object());
  isActive = StoredShow();
  fpsText->object().SetActive(isActive);
}

void FPSCounter::OnUpdate() {
  if (!isActive) return;
  const float dt = engine::Time::delta();
  if (!(dt > 0)) return;
  // timeLeft starts at 0, so the first frame with time gives a reading at once.
  timeLeft -= dt;
  // Dividing the time scale by the scaled step gives the real rate: at half speed and 60 frames
  // per second, 0.5 / (1/120) is 60. Rates are averaged, not time: steps of 10 and 30 ms at normal
  // speed give 100 and 33.3, shown as 67.
  accum += engine::Time::timeScale() / dt;
  ++frames;
  if (timeLeft <= 0) {
    // Nearest whole number, ties to even (the default rounding mode).
    const double rate = static_cast<double>(accum) / frames;
    fpsText->text = "FPS: " + std::to_string(static_cast<long long>(std::nearbyint(rate)));
    timeLeft = updateInterval;
    accum = 0;
    frames = 0;
  }
}

void FPSCounter::ToggleFPS(bool show) {
  isActive = show;
  fpsText->object().SetActive(show);
  engine::Prefs::SetInt(ShowKey, show ? 1 : 0);
  engine::Prefs::Save();
}
