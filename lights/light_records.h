// The settings records and the mode enumeration shared by the single-light and the light-group
// controllers. No record has defaults of its own: numbers start at 0 and flags at false.
#pragma once
#include <cstdint>
#include <vector>

#include "content/events.h"
#include "content/schema.h"
#include "core/math.h"
#include "render/gradient.h"

namespace Quorvel {

enum class LightControllTypes : int32_t {
  Default = 0,  // no timer
  Timer = 1,    // blinks by the timer sequence
};

// Blink settings (shown as "Timer").
struct TimerLightVariables {
  float TimerOnLength = 0;
  float TimerOffLength = 0;
  float StartDelay = 0;
  bool Randomness = false;
  float RandomnessRange = 0;
  static void Describe(engine::Schema<TimerLightVariables>& s);
};

// Gradient settings (shown as "Lerpes through Colors").
struct ColorGradientVariables {
  engine::Gradient colorGradient;
  float colorGradientSpeed = 0;
  bool reverse = false;
  static void Describe(engine::Schema<ColorGradientVariables>& s);
};

// Colour cycle settings (shown as "Switches through Colors").
struct ColorSwitchVariables {
  std::vector<engine::Color> colors;
  float ColorSwitchTimer = 0;
  static void Describe(engine::Schema<ColorSwitchVariables>& s);
};

// Rising and falling intensity settings (shown as "Intensity Change Variables").
struct LightIntensity {
  float minIntensity = 0;
  float maxIntensity = 0;
  float ChangeSpeed = 0;
  bool StartIncreasing = false;
  static void Describe(engine::Schema<LightIntensity>& s);
};

// Fade on/off settings.
struct SmoothTurnOnOff {
  float goOnTimer = 0;
  float goOffTimer = 0;
  float minIntensity = 0;
  float maxIntensity = 0;
  static void Describe(engine::Schema<SmoothTurnOnOff>& s);
};

// Event lists invoked by switching (shown as "Events").
struct Events {
  engine::Event<> OnLightsTurnedOn;
  engine::Event<> OnLightsTurnedOff;
  static void Describe(engine::Schema<Events>& s);
};

// Rates that stay finite: a zero or negative length means "at once" (an infinite rate), never
// NaN, so a fade ends in its first step whatever its target.
float RatePerSecond(float amount, float seconds);

}  // namespace Quorvel

template <>
struct engine::EnumNames<Quorvel::LightControllTypes> {
  static const std::vector<std::pair<const char*, Quorvel::LightControllTypes>>& values() {
    static const std::vector<std::pair<const char*, Quorvel::LightControllTypes>> v{
        {"Default", Quorvel::LightControllTypes::Default}, {"Timer", Quorvel::LightControllTypes::Timer}};
    return v;
  }
};
