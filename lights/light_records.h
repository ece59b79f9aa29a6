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
  /// length of the lit phase of one blink [s]
  float TimerOnLength = 0;
  /// length of the dark phase of one blink [s]
  float TimerOffLength = 0;
  /// wait before the first blink [s], not randomised
  float StartDelay = 0;
  /// shift both phase lengths of each blink by random amounts
  bool Randomness = false;
  /// half-width of each random shift [s]; uniform in -range..+range, ends included
  float RandomnessRange = 0;
  static void Describe(engine::Schema<TimerLightVariables>& s);
};

// Gradient settings (shown as "Lerpes through Colors").
struct ColorGradientVariables {
  /// the colours to run through, keyed over positions 0..1
  engine::Gradient colorGradient;
  /// seconds for one pass from position 0 to 1 [s, >= 0]
  float colorGradientSpeed = 0;
  /// at an end turn back (true) or jump to the other end (false)
  bool reverse = false;
  static void Describe(engine::Schema<ColorGradientVariables>& s);
};

// Colour cycle settings (shown as "Switches through Colors").
struct ColorSwitchVariables {
  /// the colours to step through, in order
  std::vector<engine::Color> colors;
  /// seconds between two steps [s, >= 0]
  float ColorSwitchTimer = 0;
  static void Describe(engine::Schema<ColorSwitchVariables>& s);
};

// Rising and falling intensity settings (shown as "Intensity Change Variables").
struct LightIntensity {
  /// lower turning point [>= 0]
  float minIntensity = 0;
  /// upper turning point
  float maxIntensity = 0;
  /// seconds from one turning point to the other [s, 0..10]
  float ChangeSpeed = 0;
  /// start rising (true) or falling (false)
  bool StartIncreasing = false;
  static void Describe(engine::Schema<LightIntensity>& s);
};

// Fade on/off settings.
struct SmoothTurnOnOff {
  /// seconds of a fade on [s, >= 0]
  float goOnTimer = 0;
  /// seconds of a fade off [s, >= 0]
  float goOffTimer = 0;
  /// intensity at which a fade off ends [>= 0]
  float minIntensity = 0;
  /// intensity at which a fade on ends; the intensity that counts as "on" for a toggle
  float maxIntensity = 0;
  static void Describe(engine::Schema<SmoothTurnOnOff>& s);
};

// Event lists invoked by switching (shown as "Events").
struct Events {
  /// called when a switch leaves the light enabled
  engine::Event<> OnLightsTurnedOn;
  /// called when a switch leaves the light disabled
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
