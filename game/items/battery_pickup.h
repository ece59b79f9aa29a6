// BatteryPickup: a battery lying in the level; the player walking into it recharges the
// flashlight (if the body carries one) and the battery goes.
#pragma once
#include "content/codecs.h"
#include "content/schema.h"

namespace engine {
class AudioClip;
}

class BatteryPickup : public engine::Component {
  GLOAM_COMPONENT(BatteryPickup, engine::Component)
 public:
  float chargeAmount = 30;
  engine::Asset<engine::AudioClip> pickupSound;

  static void Describe(engine::Schema<BatteryPickup>& s);
  void OnTriggerEnter(engine::Collider& other) override;
};
