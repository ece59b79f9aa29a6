// Schemas of the controllers' settings records.
#include "lights/light_records.h"

namespace Quorvel {

// Binds the members of the six settings records to named schema fields. Each Describe gets the
// schema of its own record and registers one member pointer per setting, adding help text and, for
// some numbers, a unit or limits. The functions share no state and do not depend on each other's
// order. The string is the name under which content stores the setting, so renaming one breaks
// existing content even though the code still builds.
void TimerLightVariables::Describe(engine::Schema<TimerLightVariables>& s) {
  s.field("TimerOnLength", &TimerLightVariables::TimerOnLength)
      .doc("length of the lit phase of one blink")
      .unit("s");
  s.field("TimerOffLength", &TimerLightVariables::TimerOffLength)
      .doc("length of the dark phase of one blink")
      .unit("s");
  s.field("StartDelay", &TimerLightVariables::StartDelay)
      .doc("wait before the first blink, not randomised")
      .unit("s");
  s.field("Randomness", &TimerLightVariables::Randomness)
      .doc("shift both phase lengths of each blink by random amounts");
  // Takes effect together with Randomness. With TimerOnLength 2 and a range of 0.5, a lit phase
  // lasts between 1.5 and 2.5 seconds.
  s.field("RandomnessRange", &TimerLightVariables::RandomnessRange)
      .doc("half-width of each random shift; uniform in -range..+range, ends included")
      .unit("s");
}

void ColorGradientVariables::Describe(engine::Schema<ColorGradientVariables>& s) {
  s.field("colorGradient", &ColorGradientVariables::colorGradient)
      .doc("the colours to run through, keyed over positions 0..1");
  // A duration despite its name, so larger values run slower: 4 moves the position by 0.25 per
  // second.
  s.field("colorGradientSpeed", &ColorGradientVariables::colorGradientSpeed)
      .doc("seconds for one pass from position 0 to 1")
      .unit("s")
      .min(0);
  s.field("reverse", &ColorGradientVariables::reverse)
      .doc("at an end turn back (true) or jump to the other end (false)");
}

void ColorSwitchVariables::Describe(engine::Schema<ColorSwitchVariables>& s) {
  s.field("colors", &ColorSwitchVariables::colors).doc("the colours to step through, in order");
  s.field("ColorSwitchTimer", &ColorSwitchVariables::ColorSwitchTimer)
      .doc("seconds between two steps")
      .unit("s")
      .min(0);
}

void LightIntensity::Describe(engine::Schema<LightIntensity>& s) {
  s.field("minIntensity", &LightIntensity::minIntensity).doc("lower turning point").min(0);
  s.field("maxIntensity", &LightIntensity::maxIntensity).doc("upper turning point");
  // Also a duration: going from intensity 1 to 3 with a value of 2 changes it by 1 per second.
  s.field("ChangeSpeed", &LightIntensity::ChangeSpeed)
      .doc("seconds from one turning point to the other")
      .unit("s")
      .min(0)
      .max(10);
  s.field("StartIncreasing", &LightIntensity::StartIncreasing).doc("start rising (true) or falling (false)");
}

void SmoothTurnOnOff::Describe(engine::Schema<SmoothTurnOnOff>& s) {
  s.field("goOnTimer", &SmoothTurnOnOff::goOnTimer).doc("seconds of a fade on").unit("s").min(0);
  s.field("goOffTimer", &SmoothTurnOnOff::goOffTimer).doc("seconds of a fade off").unit("s").min(0);
  s.field("minIntensity", &SmoothTurnOnOff::minIntensity).doc("intensity at which a fade off ends").min(0);
  // Has two uses, so raising it for a brighter light also moves the level at which a toggle takes
  // the light to be on.
  s.field("maxIntensity", &SmoothTurnOnOff::maxIntensity)
      .doc("intensity at which a fade on ends; the intensity that counts as \"on\" for a toggle");
}

void Events::Describe(engine::Schema<Events>& s) {
  // The state after the switch picks the event, not the kind of request that caused it.
  s.field("OnLightsTurnedOn", &Events::OnLightsTurnedOn).doc("called when a switch leaves the light enabled");
  s.field("OnLightsTurnedOff", &Events::OnLightsTurnedOff)
      .doc("called when a switch leaves the light disabled");
}

}  // namespace Quorvel
