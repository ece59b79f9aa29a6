// BloodVial: a healing pickup; the first body with a HealthBar that enters it is healed.
#pragma once
#include "content/codecs.h"
#include "content/loader.h"
#include "content/schema.h"

namespace engine {
class AudioClip;
class Collider;
}  // namespace engine

class BloodVial : public engine::Component {
  GLOAM_COMPONENT(BloodVial, engine::Component)
 public:
  /// health restored
  float healAmount = 30.0f;
  /// played where the vial was (optional)
  engine::Asset<engine::AudioClip> pickupSound;
  /// spawned where the vial was (optional)
  engine::Asset<engine::ObjectTemplate> pickupEffect;
  /// volume of the pickup sound [0..1]
  float soundVolume = 0.8f;

  static void Describe(engine::Schema<BloodVial>& s);
  void OnTriggerEnter(engine::Collider& other) override;
};
