// Schemas of the controllers' settings records.
#include "lights/light_records.h"

namespace Quorvel {

// Tells the schema which fields each settings record has by pairing a content name with a member
// pointer; the records are independent, and nothing here reads or changes their values.
void TimerLightVariables::Describe(engine::Schema<TimerLightVariables>& s) {
  s.field("TimerOnLength", &TimerLightVariables::TimerOnLength);
  s.field("TimerOffLength", &TimerLightVariables::TimerOffLength);
  s.field("StartDelay", &TimerLightVariables::StartDelay);
  s.field("Randomness", &TimerLightVariables::Randomness);
  s.field("RandomnessRange", &TimerLightVariables::RandomnessRange);
}

void ColorGradientVariables::Describe(engine::Schema<ColorGradientVariables>& s) {
  s.field("colorGradient", &ColorGradientVariables::colorGradient);
  s.field("colorGradientSpeed", &ColorGradientVariables::colorGradientSpeed);
  s.field("reverse", &ColorGradientVariables::reverse);
}

// The name is a separate string from the member, so renaming the member alone leaves the content
// name as it was.
void ColorSwitchVariables::Describe(engine::Schema<ColorSwitchVariables>& s) {
  s.field("colors", &ColorSwitchVariables::colors);
  s.field("ColorSwitchTimer", &ColorSwitchVariables::ColorSwitchTimer);
}

void LightIntensity::Describe(engine::Schema<LightIntensity>& s) {
  s.field("minIntensity", &LightIntensity::minIntensity);
  s.field("maxIntensity", &LightIntensity::maxIntensity);
  s.field("ChangeSpeed", &LightIntensity::ChangeSpeed);
  s.field("StartIncreasing", &LightIntensity::StartIncreasing);
}

// minIntensity and maxIntensity are also fields of LightIntensity; each pair is registered with
// its own record's schema, so a controller holding both records sets them separately.
void SmoothTurnOnOff::Describe(engine::Schema<SmoothTurnOnOff>& s) {
  s.field("goOnTimer", &SmoothTurnOnOff::goOnTimer);
  s.field("goOffTimer", &SmoothTurnOnOff::goOffTimer);
  s.field("minIntensity", &SmoothTurnOnOff::minIntensity);
  s.field("maxIntensity", &SmoothTurnOnOff::maxIntensity);
}

void Events::Describe(engine::Schema<Events>& s) {
  s.field("OnLightsTurnedOn", &Events::OnLightsTurnedOn);
  s.field("OnLightsTurnedOff", &Events::OnLightsTurnedOff);
}

}  // namespace Quorvel
