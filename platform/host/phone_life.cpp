// Phone life, the part common to every target.
#include "host/phone_life.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "audio/audio_world.h"
#include "core/time.h"
#include "input/input.h"
#include "storage/prefs.h"

namespace engine::host {

void PhoneLife::EnterBackground() {
  if (away_) return;
  away_ = true;
  // Stays set until the next FrameDelta call clears it, so framesStopped() lets exactly one frame
  // through after going away.
  lastFrameOwed_ = true;
  if (auto* input = engine_.GetSubsystem<InputWorld>()) input->InjectAppEvent(AppEvent::Background);
  if (auto* audio = engine_.GetSubsystem<AudioWorld>()) audio->SetSuspended(true);
  // A phone may end an app in the background without another word: what is set is kept now.
  Prefs::Save();
}

void PhoneLife::EnterForeground() {
  if (!away_) return;
  away_ = false;
  returned_ = true;
  if (auto* input = engine_.GetSubsystem<InputWorld>()) input->InjectAppEvent(AppEvent::Foreground);
  if (auto* audio = engine_.GetSubsystem<AudioWorld>()) audio->SetSuspended(false);
}

float PhoneLife::FrameDelta(float realSeconds) {
  // Asking for the delta is what spends the owed frame; from here framesStopped() is true while
  // away.
  lastFrameOwed_ = false;
  if (!returned_) return realSeconds;
  returned_ = false;
  // Only the first delta after a return is capped: with a cap of 1/3 s, 40 s becomes 1/3 s and
  // 0.016 s stays as it is.
  return std::min(realSeconds, Time::maxDelta());
}

void PhoneLife::Resize(int width, int height, float dpi) {
  ScreenState& s = engine_.screen();
  if (s.width == width && s.height == height) return;
  // At least one pixel each way, so 0 x 600 is stored as 1 x 600.
  s.width = std::max(width, 1);
  s.height = std::max(height, 1);
  s.reportedDpi = dpi;
  if (auto* input = engine_.GetSubsystem<InputWorld>()) input->InjectAppEvent(AppEvent::Resized);
}

bool ParseSafeInsets(const char* text, SafeInsets& out) {
  if (!text) return false;
  float v[4];
  const char* p = text;
  for (int i = 0; i < 4; ++i) {
    char* end = nullptr;
    v[i] = std::strtof(p, &end);
    // No digits leave `end` at `p`; strtof also accepts "inf" and "nan", hence the finite check.
    if (end == p || !std::isfinite(v[i]) || v[i] < 0) return false;
    p = end;
    if (i < 3) {
      if (*p != ',') return false;
      ++p;
    }
  }
  // A fifth value or trailing space fails here, and `out` is written only after all checks pass.
  if (*p != '\0') return false;
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

}  // namespace engine::host
