// EnemyDamage: the first wound of a contact ignores the cooldown.
#include "game/creatures/enemy_damage.h"

#include "animation/animator.h"
#include "core/engine.h"
#include "core/time.h"
#include "game/player/health_bar.h"
#include "physics/collider.h"

using namespace engine;

// Wounds a tagged body on touch and keeps wounding it while the touch lasts. Solid contacts and
// triggers share StartContact and EndContact, which set the flag that OnUpdate polls, and every
// wound goes through ApplyDamage.
void EnemyDamage::Describe(Schema<EnemyDamage>& s) {
  s.group("Damage Settings");
  s.field("damageAmount", &EnemyDamage::damageAmount).doc("health taken per wound").min(0);
  s.field("damageCooldown", &EnemyDamage::damageCooldown)
      .doc("minimum time between repeated wounds during one contact")
      .min(0)
      .unit("s");
  s.field("destroyOnCollision", &EnemyDamage::destroyOnCollision)
      .doc("destroy the own object after each wound (one-shot hazards)");
  s.group("Player Detection");
  s.field("playerTag", &EnemyDamage::playerTag).doc("tag of the player's body");
}
GLOAM_REGISTER(EnemyDamage)

void EnemyDamage::OnContactEnter(Collider& other) {
  if (other.object().CompareTag(playerTag)) StartContact(other);
}
void EnemyDamage::OnTriggerEnter(Collider& other) {
  if (other.object().CompareTag(playerTag)) StartContact(other);
}
void EnemyDamage::OnContactExit(Collider& other) {
  if (other.object().CompareTag(playerTag)) EndContact(other);
}
void EnemyDamage::OnTriggerExit(Collider& other) {
  if (other.object().CompareTag(playerTag)) EndContact(other);
}

void EnemyDamage::StartContact(Collider& collider) {
  isPlayerInContact = true;
  playerCollider = &collider;
  playerHealth = collider.object().Get<HealthBar>();
  ApplyDamage();
}

void EnemyDamage::EndContact(Collider&) {
  isPlayerInContact = false;
  // playerHealth stays set, but the cleared flag keeps OnUpdate from using it.
  playerCollider.reset();
}

void EnemyDamage::OnUpdate() {
  // The small tolerance keeps float rounding from delaying a wound by a frame.
  if (isPlayerInContact && Time::time() >= lastDamageTime + damageCooldown - 1e-5f) ApplyDamage();
}

void EnemyDamage::ApplyDamage() {
  // Without a HealthBar nothing happens at all: no animation, no new timestamp, no destruction.
  if (!playerHealth) return;
  if (Animator* a = Get<Animator>()) a->SetTrigger("attack");
  playerHealth->TakeDamage(damageAmount);
  lastDamageTime = Time::time();
  // Comes last, so a one-shot hazard delivers its wound before it goes.
  if (destroyOnCollision) Destroy(&object());
}
