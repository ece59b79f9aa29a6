// Vibration requests and the target's driver.
#include "core/haptics.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
Haptics::Driver g_driver = nullptr;
int g_requests = 0;
}  // namespace

void Haptics::Vibrate(float seconds, float strength) {
  // Written as a negated test so that NaN is turned away too; such calls are not counted.
  if (!(seconds > 0) || !std::isfinite(seconds)) return;
  strength = std::isfinite(strength) ? std::clamp(strength, 0.0f, 1.0f) : 1.0f;
  ++g_requests;
  // A request for 8 seconds reaches the driver as 5, though it counts as one request.
  if (g_driver) g_driver(std::min(seconds, 5.0f), strength);
}

void Haptics::SetDriver(Driver driver) { g_driver = driver; }
int Haptics::requests() { return g_requests; }

}  // namespace engine
