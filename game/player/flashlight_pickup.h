// FlashlightPickup: on the player's body; owns the flashlight state. Walking into the lying
// flashlight picks it up; the light drains the battery while on, warns when low and goes out at
// zero. Batteries and battery icons recharge it through AddBattery.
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
  /// the flashlight lying in the level; its collider meets the player's body through a trigger
  engine::Ref<engine::SceneObject> pickupFlashlightModel;
  /// the model held in front of the camera (optional)
  engine::Ref<engine::SceneObject> cameraFlashlightModel;
  /// the beam, switched by enabling it (optional)
  engine::Ref<engine::Light> flashlightLight;
  /// on-screen button that switches the light (optional)
  engine::Ref<engine::Button> toggleButton;
  /// plays its own clip at pickup and the low-battery warning
  engine::Ref<engine::AudioSource> pickupAudioSource;
  /// full charge [> 0]
  float maxBattery = 100;
  /// charge used per second while the light is on [per s, >= 0]
  float drainRate = 8;
  /// charge below which the warning sounds
  float lowBatteryThreshold = 20;
  /// battery bar, given values in 0..1 (optional)
  engine::Ref<engine::Slider> batterySlider;
  /// the bar's fill, coloured by charge (optional)
  engine::Ref<engine::Image> batteryFill;
  /// fill colour at full charge
  engine::Color fullColor{0, 1, 0, 1};
  /// fill colour at zero charge
  engine::Color lowColor{1, 0, 0, 1};
  /// the low-battery warning
  engine::Asset<engine::AudioClip> lowBatterySound;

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

 private:
  void PickUpFlashlight();
  void UpdateBatteryUI();

  /// the flashlight was picked up
  bool hasFlashlight = false;
  /// the beam is on
  bool flashlightOn = false;
  /// charge left; starts at 100 whatever maxBattery says
  float currentBattery = 100;
};
