// FlashlightPickup: the charge only drains while the light is on; reaching 0 switches it off in
// the same frame, and the warning never sounds at 0.
#include "game/player/flashlight_pickup.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "audio/audio_source.h"
#include "core/time.h"
#include "physics/collider.h"
#include "render/light.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/slider.h"

using namespace engine;

// Takes one flashlight from lying in the level to carried and lit. OnStart hides the carried parts
// and records the beam's intensity; contact with the configured model then sets hasFlashlight,
// without which the light neither toggles nor drains. Each OnUpdate sets the beam's brightness
// from the charge left so far, then drains it, redraws the bar and switches off at zero.
// AddBattery raises the same charge from outside.
void FlashlightPickup::Describe(Schema<FlashlightPickup>& s) {
  s.group("Flashlight Objects");
  s.field("pickupFlashlightModel", &FlashlightPickup::pickupFlashlightModel)
      .doc(
          "the flashlight lying in the level; its collider meets the player's body through a "
          "trigger")
      .required();
  s.field("cameraFlashlightModel", &FlashlightPickup::cameraFlashlightModel)
      .doc("the model held in front of the camera (optional)");
  s.field("flashlightLight", &FlashlightPickup::flashlightLight)
      .doc("the beam, switched by enabling it (optional)");
  s.field("toggleButton", &FlashlightPickup::toggleButton)
      .doc("on-screen button that switches the light (optional)");
  s.field("pickupAudioSource", &FlashlightPickup::pickupAudioSource)
      .doc("plays its own clip at pickup and the low-battery warning");
  s.group("Battery Settings");
  s.field("maxBattery", &FlashlightPickup::maxBattery).doc("full charge").positive();
  s.field("drainRate", &FlashlightPickup::drainRate)
      .doc("charge used per second while the light is on")
      .min(0)
      .unit("charge/s");
  s.field("lowBatteryThreshold", &FlashlightPickup::lowBatteryThreshold)
      .doc("charge below which the warning sounds")
      .min(0);
  s.field("batterySlider", &FlashlightPickup::batterySlider)
      .doc("battery bar, given values in 0..1 (optional)");
  s.field("batteryFill", &FlashlightPickup::batteryFill).doc("the bar's fill, coloured by charge (optional)");
  s.field("fullColor", &FlashlightPickup::fullColor).doc("fill colour at full charge");
  s.field("lowColor", &FlashlightPickup::lowColor).doc("fill colour at zero charge");
  s.field("lowBatterySound", &FlashlightPickup::lowBatterySound).doc("the low-battery warning");
  s.field("flickerBelow", &FlashlightPickup::flickerBelow)
      .doc("charge below which the lit beam flickers, more often as it runs out (0: never)")
      .min(0);
  s.field("lowBatteryCaption", &FlashlightPickup::lowBatteryCaption)
      .doc("shown while the low-battery warning sounds, when the player has captions on (empty: none)");
  s.state("hasFlashlight", &FlashlightPickup::hasFlashlight).doc("the flashlight was picked up");
  s.state("flashlightOn", &FlashlightPickup::flashlightOn).doc("the beam is on");
  s.state("currentBattery", &FlashlightPickup::currentBattery)
      .doc("charge left; starts at 100 whatever maxBattery says");
  s.state("flickering", &FlashlightPickup::flickering).doc("the beam is stuttering on a low charge");
  s.op("ToggleFlashlight", &FlashlightPickup::ToggleFlashlight);
  s.op("AddBattery", &FlashlightPickup::AddBattery);
}
GLOAM_REGISTER(FlashlightPickup)

void FlashlightPickup::OnStart() {
  // The range must stay 0..1, because UpdateBatteryUI hands the slider a ratio and not a charge.
  if (batterySlider) {
    batterySlider->SetMinValue(0);
    batterySlider->SetMaxValue(1);
    batterySlider->object().SetActive(false);
  }
  if (toggleButton) {
    toggleButton->object().SetActive(false);
    // The listener holds a Ref and tests it on each press, so a press after the Ref has gone empty
    // does nothing.
    Ref<FlashlightPickup> self = this;
    toggleButton->onClick.AddListener([self] {
      if (self) self->ToggleFlashlight();
    });
  }
  if (flashlightLight) {
    flashlightLight->SetEnabled(false);
    // Must be read before Flicker first writes the intensity, since every later brightness is a
    // multiple of this value.
    beamIntensity_ = flashlightLight->intensity;
  }
  if (cameraFlashlightModel) cameraFlashlightModel->SetActive(false);
  UpdateBatteryUI();
}

void FlashlightPickup::OnTriggerEnter(Collider& other) {
  // Matches the one configured object, so other triggers are ignored, and hasFlashlight keeps a
  // second contact from repeating the pickup.
  if (hasFlashlight || !pickupFlashlightModel || &other.object() != pickupFlashlightModel.get()) return;
  PickUpFlashlight();
}

void FlashlightPickup::PickUpFlashlight() {
  hasFlashlight = true;
  // Not tested for null here: OnTriggerEnter has already compared the collider's object with this
  // model.
  pickupFlashlightModel->SetActive(false);
  if (cameraFlashlightModel) cameraFlashlightModel->SetActive(true);
  if (toggleButton) toggleButton->object().SetActive(true);
  if (batterySlider) {
    batterySlider->object().SetActive(true);
    batterySlider->SetValue(1);
  }
  if (pickupAudioSource) pickupAudioSource->Play();
}

void FlashlightPickup::ToggleFlashlight() {
  // Without a flashlight or with no charge a press can't light the beam; the state is simply held
  // at off.
  if (!hasFlashlight || currentBattery <= 0) {
    flashlightOn = false;
    return;
  }
  flashlightOn = !flashlightOn;
  if (flashlightLight) flashlightLight->SetEnabled(flashlightOn);
}

void FlashlightPickup::AddBattery(float amount) {
  // Capped at the top only: with maxBattery 100, a charge of 90 plus 30 gives 100 and the rest is
  // lost.
  currentBattery = std::min(currentBattery + amount, maxBattery);
  UpdateBatteryUI();
}

void FlashlightPickup::OnUpdate() {
  // Runs before the early return so that a light switched off in mid-flicker still gets its full
  // intensity back.
  Flicker();
  if (!hasFlashlight || !flashlightOn) return;
  // Scaled by frame time, so the drain doesn't depend on frame rate: at 8 per second, a full 100
  // lasts 12.5 seconds of light.
  const float next = currentBattery - drainRate * Time::delta();
  currentBattery = next <= 0 ? 0 : next;
  UpdateBatteryUI();
  if (currentBattery <= 0) {
    currentBattery = 0;
    flashlightOn = false;
    if (flashlightLight) flashlightLight->SetEnabled(false);
  }
  // Without a source there is nothing to warn with; the light itself keeps working.
  if (currentBattery > 0 && currentBattery < lowBatteryThreshold && pickupAudioSource &&
      !pickupAudioSource->isPlaying() && lowBatterySound)
    pickupAudioSource->PlayOneShot(lowBatterySound, 1, lowBatteryCaption);
}

// A dying battery: the beam holds steady, then drops to a glimmer for a moment, more often the
// lower the charge. The pattern follows game time, so runs repeat and a pause freezes it.
void FlashlightPickup::Flicker() {
  // Being true implies flickerBelow is above 0, which makes the division further down valid; a
  // flickerBelow of 0 can never pass.
  flickering = hasFlashlight && flashlightOn && currentBattery > 0 && currentBattery < flickerBelow;
  // A negative beamIntensity_ means OnStart hasn't recorded the intensity yet, so there is nothing
  // to scale.
  if (!flashlightLight || beamIntensity_ < 0) return;
  if (!flickering) {
    // Written on every steady frame, so a recharge above the threshold ends the stutter at once,
    // and a change made to the intensity elsewhere is overwritten.
    flashlightLight->intensity = beamIntensity_;
    return;
  }
  const float low = 1 - currentBattery / flickerBelow;  // 0 at the threshold, 1 at empty
  const double t = Time::time();
  // Turns a whole number into a repeatable value from 0 up to but not including 1. Unsigned
  // arithmetic wraps by definition, and the shift leaves 24 bits, which a float holds exactly.
  auto noise = [](int64_t i) {
    uint32_t h = static_cast<uint32_t>(i) * 2654435761u;
    h ^= h >> 15;
    h *= 2246822519u;
    return static_cast<float>(h >> 8) / 16777216.0f;
  };
  // Frames within the same twelfth of a second share a slot and so the same draw: a time of 0.5 s
  // gives slot 6 until about 0.583 s.
  const int64_t slot = static_cast<int64_t>(std::floor(t * 12));  // a chance every 1/12 s
  // The chance of a dip grows as the charge falls: with flickerBelow 10, a charge of 5 gives low
  // 0.5 and a chance of 0.37, nearing 0.62 at empty.
  const bool dip = noise(slot) < 0.12f + 0.5f * low;
  // A dip shows 8 to 43 percent of the beam, other slots 90 to 100. The separate inputs, 45 and 83
  // for slot 6, keep the depth from just repeating the draw that chose the dip.
  const float level = dip ? 0.08f + 0.35f * noise(slot * 7 + 3) : 0.9f + 0.1f * noise(slot * 13 + 5);
  flashlightLight->intensity = beamIntensity_ * level;
}

void FlashlightPickup::UpdateBatteryUI() {
  const float ratio = currentBattery / maxBattery;
  if (batterySlider) batterySlider->SetValue(ratio);
  if (batteryFill) {
    // Clamped for the blend only, so the colour stays between the two ends: with the default
    // colours, a half charge gives equal red and green at 0.5.
    const float t = std::clamp(ratio, 0.0f, 1.0f);
    batteryFill->color = lowColor + (fullColor - lowColor) * t;
  }
}
