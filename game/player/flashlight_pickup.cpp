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
  s.state("hasFlashlight", &FlashlightPickup::hasFlashlight).doc("the flashlight was picked up");
  s.state("flashlightOn", &FlashlightPickup::flashlightOn).doc("the beam is on");
  s.state("currentBattery", &FlashlightPickup::currentBattery)
      .doc("charge left; starts at 100 whatever maxBattery says");
  s.op("ToggleFlashlight", &FlashlightPickup::ToggleFlashlight);
  s.op("AddBattery", &FlashlightPickup::AddBattery);
}
GLOAM_REGISTER(FlashlightPickup)

void FlashlightPickup::OnStart() {
  if (batterySlider) {
    batterySlider->SetMinValue(0);
    batterySlider->SetMaxValue(1);
    batterySlider->object().SetActive(false);
  }
  if (toggleButton) {
    toggleButton->object().SetActive(false);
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
  if (!hasFlashlight || currentBattery <= 0) {
    flashlightOn = false;
    return;
  }
  flashlightOn = !flashlightOn;
  if (flashlightLight) flashlightLight->SetEnabled(flashlightOn);
}

void FlashlightPickup::AddBattery(float amount) {
  currentBattery = std::min(currentBattery + amount, maxBattery);
  UpdateBatteryUI();
}

void FlashlightPickup::OnUpdate() {
  if (!hasFlashlight || !flashlightOn) return;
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
    pickupAudioSource->PlayOneShot(lowBatterySound, 1);
}

void FlashlightPickup::UpdateBatteryUI() {
  const float ratio = currentBattery / maxBattery;
  if (batterySlider) batterySlider->SetValue(ratio);
  if (batteryFill) {
    const float t = std::clamp(ratio, 0.0f, 1.0f);
    batteryFill->color = lowColor + (fullColor - lowColor) * t;
  }
}
