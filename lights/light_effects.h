// The timed light effects shared by the single-light and the light-group controllers: colour
// gradient, colour cycle, rising and falling intensity, fades, blinking, switching and events.
// One set of effect state drives every light the owner lists; decisions are taken on the first
// light (the reference light).
#pragma once
#include "content/schema.h"
#include "core/sequence.h"
#include "lights/light_records.h"

namespace engine {
class Light;
}

namespace Quorvel {

class LightEffects {
 public:
  virtual ~LightEffects() = default;

  /// Timer starts the blink sequence on creation (read on creation only)
  LightControllTypes LightType = LightControllTypes::Default;
  /// stored only: the light's own enabled flag in the scene is its state at start
  bool DefaultEnabledState = false;
  /// run the colour gradient effect
  bool ColorGradient = false;
  /// run the colour cycle effect
  bool ColorSwitch = false;
  /// run the rising and falling intensity effect
  bool SmoothIntensity = false;
  /// toggling fades instead of switching the enabled flag
  bool SmoothSwitching = false;
  /// switching invokes the event lists
  bool EnableEvents = false;

  /// blink settings
  TimerLightVariables timerLightVariables;
  /// gradient settings
  ColorGradientVariables colorGradientVariables;
  /// colour cycle settings
  ColorSwitchVariables colorSwitchVariables;
  /// rising and falling intensity settings
  LightIntensity intensityVariables;
  /// fade settings
  SmoothTurnOnOff smoothOnOffVariables;
  /// event lists
  Events events;

  // Switching: every light's enabled flag = lightValue, then the event.
  void SetValue(bool lightValue);
  // With smooth switching starts a fade (off when the reference light is exactly at the fade
  // maximum, otherwise on); without, inverts each light's enabled flag. Then the event.
  void Toggle();
  void TurnOnSmooth() { isTurningOn = true; }   // takes effect at the next physics step
  void TurnOffSmooth() { isTurningOff = true; }
  void ColorSwitchSetup();

  // Read access for tools and tests.
  bool turningOn() const { return isTurningOn; }
  bool turningOff() const { return isTurningOff; }
  float intensityTimerCache() const { return _intensityTimerCache; }

 protected:
  // The lights this owner drives, in order; entries may be null (absent).
  virtual int LightCount() const = 0;
  virtual engine::Light* LightAt(int i) const = 0;
  // The light decisions are taken on: the first present light, or null when there is none.
  engine::Light* ReferenceLight() const;
  // True while the owner holds its lights dark (blocked); the blink then waits frame by frame.
  virtual bool HeldDark() const { return false; }

  // Set-up on creation (except starting the blink, which needs the owning component).
  void SetupEffects();
  // One physics step of every effect whose condition holds, in the fixed order.
  void StepEffects(float dt);
  void SendEvent();
  engine::Sequence BeginTimer();

  void SmoothLuminousSetup();
  void SmoothTurningSetup();
  void ColorGradientSetup();
  void ColorGradientChange(float dt);
  void ColorSwitchChange(float dt);
  void SmoothLuminousChange(float dt);
  void TurnOnSmoothCalc(float dt);
  void TurnOffSmoothCalc(float dt);

  void SetAllIntensity(float v);
  void AddAllIntensity(float delta);
  void SetAllColor(const engine::Color& c);

  engine::Gradient _gradient;
  bool direction = true;
  float _gradientSpeed = 0;
  float _gradientStatus = 0;
  float _switchCounter = 0;
  float _switchTimer = 0;
  int32_t _switchColorIndex = 0;
  float lMin = 0, lMax = 0;
  float lSpeedPerSeconds = 0;
  bool dir = false;
  bool isTurningOn = false;
  bool isTurningOff = false;
  float turnOnIntePSec = 0;
  float turnOffIntePSec = 0;
  float _intensityTimerCache = 0;

  // Schema halves shared by both owners; each owner puts its own first field before them.
  template <class T>
  static void DescribeModes(engine::Schema<T>& s);
  template <class T>
  static void DescribeRecords(engine::Schema<T>& s);
};

template <class T>
void LightEffects::DescribeModes(engine::Schema<T>& s) {
  // Members live in this base; the explicit type lets the pointer convert to T's member.
  s.template field<LightControllTypes>("LightType", &T::LightType);
  s.template field<bool>("DefaultEnabledState", &T::DefaultEnabledState)
      .tooltip("Enabled Status when pressing Play");
  s.template field<bool>("ColorGradient", &T::ColorGradient);
  s.template field<bool>("ColorSwitch", &T::ColorSwitch);
  s.template field<bool>("SmoothIntensity", &T::SmoothIntensity);
  s.template field<bool>("SmoothSwitching", &T::SmoothSwitching);
  s.template field<bool>("EnableEvents", &T::EnableEvents);
}

template <class T>
void LightEffects::DescribeRecords(engine::Schema<T>& s) {
  s.group("Timer");
  s.template field<TimerLightVariables>("timerLightVariables", &T::timerLightVariables);
  s.group("Lerpes through Colors");
  s.template field<ColorGradientVariables>("colorGradientVariables", &T::colorGradientVariables);
  s.group("Switches through Colors");
  s.template field<ColorSwitchVariables>("colorSwitchVariables", &T::colorSwitchVariables);
  s.group("Intensity Change Variables");
  s.template field<LightIntensity>("intensityVariables", &T::intensityVariables);
  s.group("");
  s.template field<SmoothTurnOnOff>("smoothOnOffVariables", &T::smoothOnOffVariables);
  s.group("Events");
  s.template field<Events>("events", &T::events);
  s.group("");
  using Plain = void (T::*)();
  s.op("SetValue", static_cast<void (T::*)(bool)>(&T::SetValue));
  s.op("Toggle", static_cast<Plain>(&T::Toggle));
  s.op("TurnOnSmooth", static_cast<Plain>(&T::TurnOnSmooth));
  s.op("TurnOffSmooth", static_cast<Plain>(&T::TurnOffSmooth));
  s.op("ColorSwitchSetup", static_cast<Plain>(&T::ColorSwitchSetup));
}

}  // namespace Quorvel
