// EnemyDamage: wounds the player's body on touch and again every cooldown while the contact lasts.
#pragma once
#include <string>

#include "content/schema.h"

namespace engine {
// Declares a component that turns contact and trigger callbacks into wounds on a HealthBar. Enter
// callbacks open a contact and exit callbacks close it; OnUpdate repeats the wound in between.
class Collider;
}
class HealthBar;

class EnemyDamage : public engine::Component {
  GLOAM_COMPONENT(EnemyDamage, engine::Component)
 public:
  float damageAmount = 10.0f;
  float damageCooldown = 1.0f;
  bool destroyOnCollision = false;
  std::string playerTag = "Player";

  static void Describe(engine::Schema<EnemyDamage>& s);
  void OnUpdate() override;
  void OnContactEnter(engine::Collider& other) override;
  void OnContactExit(engine::Collider& other) override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  bool inContact() const { return isPlayerInContact; }

 private:
  void StartContact(engine::Collider& collider);
  void EndContact(engine::Collider& collider);
  void ApplyDamage();

  // Game time of the last wound that reached a HealthBar; repeats are measured from it.
  float lastDamageTime = 0;
  // Looked up anew at the start of each contact.
  engine::Ref<HealthBar> playerHealth;
  bool isPlayerInContact = false;
  engine::Ref<engine::Collider> playerCollider;
};
