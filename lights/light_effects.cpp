// The shared light effects: one physics step of each, switching, events and the blink sequence.
#include "lights/light_effects.h"

#include <cmath>
#include <limits>

#include "core/random.h"
#include "lights/light_access.h"

namespace Quorvel {

// An amount of 3 over 2 seconds gives 1.5 per second. The negated test also catches NaN, so zero,
// negative and NaN durations all give infinity, which the steps treat as an immediate jump.
float RatePerSecond(float amount, float seconds) {
  if (!(seconds > 0)) return std::numeric_limits<float>::infinity();
  return amount / seconds;
}

engine::Light* LightEffects::ReferenceLight() const {
  const int n = LightCount();
  for (int i = 0; i < n; ++i)
    if (engine::Light* l = LightAt(i)) return l;
  return nullptr;
}

void LightEffects::SetAllIntensity(float v) {
  for (int i = 0, n = LightCount(); i < n; ++i)
    if (engine::Light* l = LightAt(i)) SetIntensity(*l, v);
}

// Adds to each light's own level, so lights that start at different intensities keep their spacing
// until a SetAllIntensity levels them.
void LightEffects::AddAllIntensity(float delta) {
  for (int i = 0, n = LightCount(); i < n; ++i)
    if (engine::Light* l = LightAt(i)) SetIntensity(*l, IntensityOf(*l) + delta);
}

void LightEffects::SetAllColor(const engine::Color& c) {
  for (int i = 0, n = LightCount(); i < n; ++i)
    if (engine::Light* l = LightAt(i)) SetColor(*l, c);
}

// ---- set-up ----

void LightEffects::SetupEffects() {
  // Only effects enabled at this moment get their rates and limits copied from the settings. The
  // steps use those copies, so a later edit to a copied setting has no effect until its set-up
  // runs again.
  if (SmoothIntensity) SmoothLuminousSetup();
  if (ColorSwitch) ColorSwitchSetup();
  if (SmoothSwitching) SmoothTurningSetup();
  if (ColorGradient) ColorGradientSetup();
}

void LightEffects::SmoothLuminousSetup() {
  lMin = intensityVariables.minIntensity;
  lMax = intensityVariables.maxIntensity;
  // ChangeSpeed is the duration of one sweep: from 1 to 3 with a ChangeSpeed of 2 gives 1 per
  // second.
  lSpeedPerSeconds = RatePerSecond(intensityVariables.maxIntensity - intensityVariables.minIntensity,
                                   intensityVariables.ChangeSpeed);
  dir = intensityVariables.StartIncreasing;
}

void LightEffects::SmoothTurningSetup() {
  // The rate covers zero to maxIntensity in goOnTimer seconds, so a fade that starts above zero
  // ends sooner.
  turnOnIntePSec = RatePerSecond(smoothOnOffVariables.maxIntensity, smoothOnOffVariables.goOnTimer);
  turnOffIntePSec = smoothOnOffVariables.minIntensity +
                    RatePerSecond(smoothOnOffVariables.maxIntensity, smoothOnOffVariables.goOffTimer);
}

void LightEffects::ColorGradientSetup() {
  _gradient = colorGradientVariables.colorGradient;
  // The gradient position runs from 0 to 1, so colorGradientSpeed is the seconds for a full pass:
  // 4 gives 0.25 per second.
  _gradientSpeed = RatePerSecond(1.0f, colorGradientVariables.colorGradientSpeed);
}

void LightEffects::ColorSwitchSetup() { _switchTimer = colorSwitchVariables.ColorSwitchTimer; }

// ---- physics steps ----

void LightEffects::StepEffects(float dt) {
  // Both colour effects write the same property. The cycle runs second, so on a step where it
  // changes colour it overrides the gradient.
  if (ColorGradient) ColorGradientChange(dt);
  if (ColorSwitch) ColorSwitchChange(dt);
  if (SmoothIntensity) SmoothLuminousChange(dt);
  if (isTurningOn) TurnOnSmoothCalc(dt);
  if (isTurningOff) TurnOffSmoothCalc(dt);
}

void LightEffects::ColorGradientChange(float dt) {
  _gradientStatus += direction ? _gradientSpeed * dt : -_gradientSpeed * dt;
  // Clamping comes before the evaluation, so an overshoot or an infinite speed still shows the
  // exact end colour: 0.95 plus 0.1 becomes 1.
  if (_gradientStatus > 1) _gradientStatus = 1;
  else if (_gradientStatus < 0) _gradientStatus = 0;
  SetAllColor(_gradient.Evaluate(_gradientStatus));
  // The end colour has already been shown, so the position can now wrap for the next step. With
  // reverse set, the position stays and only the direction flips.
  if (_gradientStatus >= 1) {
    if (colorGradientVariables.reverse) direction = false;
    else _gradientStatus = 0;
  } else if (_gradientStatus <= 0) {
    if (colorGradientVariables.reverse) direction = true;
    else _gradientStatus = 1;
  }
}

void LightEffects::ColorSwitchChange(float dt) {
  _switchCounter += dt;
  if (_switchCounter < _switchTimer) return;
  // The overshoot is dropped, so the period rounds up to whole steps: a timer of 0.05 with steps
  // of 0.02 changes colour after 0.06.
  _switchCounter = 0;
  const auto& colors = colorSwitchVariables.colors;
  // The index advances before it is used, so the first change shows entry 1 and entry 0 appears
  // after the wrap. An empty list resets the index to 0 and writes no colour.
  _switchColorIndex += 1;
  if (_switchColorIndex >= static_cast<int32_t>(colors.size())) _switchColorIndex = 0;
  if (!colors.empty()) SetAllColor(colors[_switchColorIndex]);
}

void LightEffects::SmoothLuminousChange(float dt) {
  // A zero ChangeSpeed has no finite rate: the intensity jumps to the turning point it heads for
  // and turns, instead of running off to infinity (and NaN on the way back).
  if (std::isinf(lSpeedPerSeconds)) {
    SetAllIntensity(dir ? lMax : lMin);
    dir = !dir;
    return;
  }
  AddAllIntensity(dir ? lSpeedPerSeconds * dt : -lSpeedPerSeconds * dt);
  engine::Light* first = ReferenceLight();
  if (!first) return;  // no light to decide on: keep the direction
  if (dir) {
    // The turn comes after the limit is reached, without clamping: at 2.95 with a limit of 3, a
    // step of 0.1 leaves 3.05 before the fall begins.
    if (IntensityOf(*first) >= lMax) dir = false;
  } else if (IntensityOf(*first) <= lMin) {
    dir = true;
  }
}

void LightEffects::TurnOnSmoothCalc(float dt) {
  AddAllIntensity(turnOnIntePSec * dt);
  engine::Light* first = ReferenceLight();
  const float target = smoothOnOffVariables.maxIntensity;
  // The first light alone ends the fade, then every light is set to the target. This removes any
  // overshoot, even an infinite one, and leaves the exact value that Toggle compares against.
  if (first && IntensityOf(*first) >= target) {
    isTurningOn = false;
    SetAllIntensity(target);
  }
}

void LightEffects::TurnOffSmoothCalc(float dt) {
  AddAllIntensity(-turnOffIntePSec * dt);
  engine::Light* first = ReferenceLight();
  const float target = smoothOnOffVariables.minIntensity;
  if (first && IntensityOf(*first) <= target) {
    isTurningOff = false;
    SetAllIntensity(target);
  }
}

// ---- switching ----

void LightEffects::SetValue(bool lightValue) {
  // Only the enabled flag changes. Intensity and any running fade are left alone.
  for (int i = 0, n = LightCount(); i < n; ++i)
    if (engine::Light* l = LightAt(i)) SetOn(*l, lightValue);
  SendEvent();
}

void LightEffects::Toggle() {
  if (SmoothSwitching) {
    engine::Light* first = ReferenceLight();
    // Exact float equality works because TurnOnSmoothCalc finishes by writing maxIntensity itself.
    // Any other level, such as 0.6 of 1, requests a fade up.
    if (first && IntensityOf(*first) == smoothOnOffVariables.maxIntensity) isTurningOff = true;
    else isTurningOn = true;
  } else {
    // Each light flips its own flag, so a mixed group stays mixed: on, off becomes off, on.
    for (int i = 0, n = LightCount(); i < n; ++i)
      if (engine::Light* l = LightAt(i)) SetOn(*l, !IsOn(*l));
  }
  SendEvent();
}

void LightEffects::SendEvent() {
  if (!EnableEvents) return;
  engine::Light* first = ReferenceLight();
  if (!first) return;  // nothing was switched, nothing to report
  if (IsOn(*first)) events.OnLightsTurnedOn.Invoke();
  else events.OnLightsTurnedOff.Invoke();
}

// ---- blinking ----

engine::Sequence LightEffects::BeginTimer() {
  co_await engine::Seconds{timerLightVariables.StartDelay};
  // A light held dark by a block keeps the intensity the block saved; reading the forced 0
  // here would leave it dark for good.
  if (engine::Light* first = ReferenceLight())
    if (!(HeldDark() && IntensityOf(*first) == 0)) _intensityTimerCache = IntensityOf(*first);
  // Each loop is one run of the blink.
  for (;;) {
    // The block is checked only at the start of a run. Waiting a frame before trying again is
    // essential, since the loop would otherwise spin without ever yielding.
    if (HeldDark()) {
      co_await engine::NextFrame{};
      continue;
    }
    // Lengths are read afresh for each run, so edits apply from the next one. A length of 1 with a
    // range of 0.2 gives between 0.8 and 1.2 seconds.
    float on = timerLightVariables.TimerOnLength;
    float off = timerLightVariables.TimerOffLength;
    if (timerLightVariables.Randomness) {
      const float r = timerLightVariables.RandomnessRange;
      on += engine::Random::Range(-r, r);
      off += engine::Random::Range(-r, r);
    }
    // LightController's blocked step saves into this same cache before forcing 0, so after a block
    // the blink resumes at the saved level.
    SetAllIntensity(_intensityTimerCache);
    if (engine::Light* first = ReferenceLight()) _intensityTimerCache = IntensityOf(*first);
    co_await engine::Seconds{on};
    // The cache is deliberately not updated here, because the next run needs it to restore the lit
    // level.
    SetAllIntensity(0);
    co_await engine::Seconds{off};
  }
}

}  // namespace Quorvel
