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

  LightControllTypes LightType = LightControllTypes::Default;
  bool DefaultEnabledState = false;
  bool ColorGradient = false;
  bool ColorSwitch = false;
  bool SmoothIntensity = false;
  bool SmoothSwitching = false;
  bool EnableEvents = false;

  TimerLightVariables timerLightVariables;
  ColorGradientVariables colorGradientVariables;
  ColorSwitchVariables colorSwitchVariables;
  LightIntensity intensityVariables;
  SmoothTurnOnOff smoothOnOffVariables;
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
  s.template field<LightControllTypes>("LightType", &T::LightType)
      .doc("Timer starts the blink sequence on creation (read on creation only)");
  s.template field<bool>("DefaultEnabledState", &T::DefaultEnabledState)
      .doc(
          "Enabled Status when pressing Play; stored only: the light's own enabled flag in the "
          "scene is its state at start");
  s.template field<bool>("ColorGradient", &T::ColorGradient).doc("run the colour gradient effect");
  s.template field<bool>("ColorSwitch", &T::ColorSwitch).doc("run the colour cycle effect");
  s.template field<bool>("SmoothIntensity", &T::SmoothIntensity)
      .doc("run the rising and falling intensity effect");
  s.template field<bool>("SmoothSwitching", &T::SmoothSwitching)
      .doc("toggling fades instead of switching the enabled flag");
  s.template field<bool>("EnableEvents", &T::EnableEvents).doc("switching invokes the event lists");
}

template <class T>
void LightEffects::DescribeRecords(engine::Schema<T>& s) {
  s.group("Timer");
  s.template field<TimerLightVariables>("timerLightVariables", &T::timerLightVariables).doc("blink settings");
  s.group("Lerpes through Colors");
  s.template field<ColorGradientVariables>("colorGradientVariables", &T::colorGradientVariables)
      .doc("gradient settings");
  s.group("Switches through Colors");
  s.template field<ColorSwitchVariables>("colorSwitchVariables", &T::colorSwitchVariables)
      .doc("colour cycle settings");
  s.group("Intensity Change Variables");
  s.template field<LightIntensity>("intensityVariables", &T::intensityVariables)
      .doc("rising and falling intensity settings");
  s.group("");
  s.template field<SmoothTurnOnOff>("smoothOnOffVariables", &T::smoothOnOffVariables).doc("fade settings");
  s.group("Events");
  s.template field<Events>("events", &T::events).doc("event lists");
  s.group("");
  using Plain = void (T::*)();
  s.op("SetValue", static_cast<void (T::*)(bool)>(&T::SetValue));
  s.op("Toggle", static_cast<Plain>(&T::Toggle));
  s.op("TurnOnSmooth", static_cast<Plain>(&T::TurnOnSmooth));
  s.op("TurnOffSmooth", static_cast<Plain>(&T::TurnOffSmooth));
  s.op("ColorSwitchSetup", static_cast<Plain>(&T::ColorSwitchSetup));
}

}  // namespace Quorvel
