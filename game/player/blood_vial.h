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
  float healAmount = 30.0f;
  engine::Asset<engine::AudioClip> pickupSound;
  engine::Asset<engine::ObjectTemplate> pickupEffect;
  float soundVolume = 0.8f;

  static void Describe(engine::Schema<BloodVial>& s);
  void OnTriggerEnter(engine::Collider& other) override;
};
