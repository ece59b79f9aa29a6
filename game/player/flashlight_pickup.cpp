// FlashlightPickup: the charge only drains while the light is on; reaching 0 switches it off in
// the same frame, and the warning never sounds at 0.
#include "game/player/flashlight_pickup.h"

#include <algorithm>

#include "audio/audio_source.h"
#include "core/time.h"
#include "physics/collider.h"
#include "render/light.h"
#include "ui/button.h"
#include "ui/image.h"
#include "ui/slider.h"

using namespace engine;

// Runs the flashlight from pickup to empty battery. OnStart hides the controls and turns the light
// off, touching the pickup model unlocks them, and ToggleFlashlight then switches the light while
// OnUpdate drains the charge. hasFlashlight gates both toggling and draining, and UpdateBatteryUI
// redraws the slider and fill after the charge changes.
void FlashlightPickup::Describe(Schema<FlashlightPickup>& s) {
  s.group("Flashlight Objects");
  s.field("pickupFlashlightModel", &FlashlightPickup::pickupFlashlightModel).required();
  s.field("cameraFlashlightModel", &FlashlightPickup::cameraFlashlightModel);
  s.field("flashlightLight", &FlashlightPickup::flashlightLight);
  s.field("toggleButton", &FlashlightPickup::toggleButton);
  s.field("pickupAudioSource", &FlashlightPickup::pickupAudioSource);
  s.group("Battery Settings");
  s.field("maxBattery", &FlashlightPickup::maxBattery).positive();
  s.field("drainRate", &FlashlightPickup::drainRate).min(0).unit("charge/s");
  s.field("lowBatteryThreshold", &FlashlightPickup::lowBatteryThreshold).min(0);
  s.field("batterySlider", &FlashlightPickup::batterySlider);
  s.field("batteryFill", &FlashlightPickup::batteryFill);
  s.field("fullColor", &FlashlightPickup::fullColor);
  s.field("lowColor", &FlashlightPickup::lowColor);
  s.field("lowBatterySound", &FlashlightPickup::lowBatterySound);
  s.state("hasFlashlight", &FlashlightPickup::hasFlashlight);
  s.state("flashlightOn", &FlashlightPickup::flashlightOn);
  s.state("currentBattery", &FlashlightPickup::currentBattery);
  s.op("ToggleFlashlight", &FlashlightPickup::ToggleFlashlight);
  s.op("AddBattery", &FlashlightPickup::AddBattery);
}
GLOAM_REGISTER(FlashlightPickup)

void FlashlightPickup::OnStart() {
  if (batterySlider) {
    // The slider shows a share of maxBattery, not the raw charge, so its range is fixed at 0 to 1.
    batterySlider->SetMinValue(0);
    batterySlider->SetMaxValue(1);
    batterySlider->object().SetActive(false);
  }
  if (toggleButton) {
    toggleButton->object().SetActive(false);
    // The Ref keeps a click from reaching a component that has been destroyed while its button
    // lives on.
    Ref<FlashlightPickup> self = this;
    toggleButton->onClick.AddListener([self] {
      if (self) self->ToggleFlashlight();
    });
  }
  if (flashlightLight) flashlightLight->SetEnabled(false);
  if (cameraFlashlightModel) cameraFlashlightModel->SetActive(false);
  UpdateBatteryUI();
}

void FlashlightPickup::OnTriggerEnter(Collider& other) {
  // Matched by object identity, so other triggers are ignored; hasFlashlight makes the pickup
  // happen once.
  if (hasFlashlight || !pickupFlashlightModel || &other.object() != pickupFlashlightModel.get()) return;
  PickUpFlashlight();
}

void FlashlightPickup::PickUpFlashlight() {
  hasFlashlight = true;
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
  // An empty battery or a missing flashlight refuses the switch and leaves the state at off.
  if (!hasFlashlight || currentBattery <= 0) {
    flashlightOn = false;
    return;
  }
  flashlightOn = !flashlightOn;
  if (flashlightLight) flashlightLight->SetEnabled(flashlightOn);
}

void FlashlightPickup::AddBattery(float amount) {
  // Anything above maxBattery is lost: 90 plus 30 with a maximum of 100 gives 100. The light is
  // not switched back on, so after running empty it takes another toggle.
  currentBattery = std::min(currentBattery + amount, maxBattery);
  UpdateBatteryUI();
}

void FlashlightPickup::OnUpdate() {
  if (!hasFlashlight || !flashlightOn) return;
  // drainRate is per second, so scaling by the frame time keeps the drain independent of frame
  // rate: at 5 per second, a 0.02 s frame costs 0.1.
  const float next = currentBattery - drainRate * Time::delta();
  // Stops at exactly 0, which keeps the ratio for the slider from going negative and makes the
  // empty test below hold.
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
    pickupAudioSource->PlayOneShot(lowBatterySound, 1);
}

void FlashlightPickup::UpdateBatteryUI() {
  // Relies on maxBattery being above 0, as the schema asks.
  const float ratio = currentBattery / maxBattery;
  if (batterySlider) batterySlider->SetValue(ratio);
  if (batteryFill) {
    // Blends from lowColor at 0 to fullColor at 1: a charge of 30 out of 100 gives 0.3, three
    // tenths of the way to full. The clamp keeps the colour between the two even for a ratio
    // outside that range.
    const float t = std::clamp(ratio, 0.0f, 1.0f);
    batteryFill->color = lowColor + (fullColor - lowColor) * t;
  }
}
