// FlashlightPickup: on the player's body; owns the flashlight state. Walking into the lying
// flashlight picks it up; the light drains the battery while on, warns when low and goes out at
// zero. Batteries and battery icons recharge it through AddBattery. Below `flickerBelow` the lit
// beam stutters, more often as the charge runs out; a light that is off never flickers.
#pragma once
#include "content/codecs.h"
#include "content/schema.h"

namespace engine {
class AudioClip;
class AudioSource;
class Button;
class Image;
class Light;
class Slider;
}  // namespace engine

class FlashlightPickup : public engine::Component {
  GLOAM_COMPONENT(FlashlightPickup, engine::Component)
 public:
  engine::Ref<engine::SceneObject> pickupFlashlightModel;
  engine::Ref<engine::SceneObject> cameraFlashlightModel;
  engine::Ref<engine::Light> flashlightLight;
  engine::Ref<engine::Button> toggleButton;
  engine::Ref<engine::AudioSource> pickupAudioSource;
  float maxBattery = 100;
  float drainRate = 8;
  float lowBatteryThreshold = 20;
  engine::Ref<engine::Slider> batterySlider;
  engine::Ref<engine::Image> batteryFill;
  engine::Color fullColor{0, 1, 0, 1};
  engine::Color lowColor{1, 0, 0, 1};
  engine::Asset<engine::AudioClip> lowBatterySound;
  float flickerBelow = 10;
  std::string lowBatteryCaption;

  static void Describe(engine::Schema<FlashlightPickup>& s);
  void OnStart() override;
  void OnUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;

  // charge = min(charge + amount, maxBattery); works with or without the flashlight picked up.
  void AddBattery(float amount);
  void ToggleFlashlight();

  bool hasFlashlightNow() const { return hasFlashlight; }
  bool isOn() const { return flashlightOn; }
  float charge() const { return currentBattery; }
  bool isFlickering() const { return flickering; }

 private:
  void PickUpFlashlight();
  void UpdateBatteryUI();
  void Flicker();

  bool hasFlashlight = false;
  bool flashlightOn = false;
  float currentBattery = 100;
  bool flickering = false;
  float beamIntensity_ = -1;  // the light's own intensity, taken on the first frame
};
