// EnemyChase: a creature that patrols the navmesh, sees the player through clear lines, chases,
// pounces, searches the last seen position and gives up; breathes louder while chasing in sight.
#pragma once
#include "content/codecs.h"
#include "content/schema.h"

namespace engine {
class NavMeshAgent;
class Animator;
class AudioSource;
}  // namespace engine

class EnemyChase : public engine::Component {
  GLOAM_COMPONENT(EnemyChase, engine::Component)
 public:
  engine::Ref<engine::Transform> player;
  float chaseRadius = 10.0f;
  float stopDistance = 1.5f;
  engine::LayerMask obstructionLayer = engine::LayerMask::None();
  float pathUpdateFrequency = 0.5f;
  float patrolRadius = 15.0f;
  float patrolWaitTime = 3.0f;
  float patrolPointUpdateTime = 10.0f;
  float pounceDistance = 2.0f;
  float pounceCooldown = 5.0f;
  engine::Ref<engine::AudioSource> breathingAudioSource;
  float breathingFadeSpeed = 2.0f;

  static constexpr float kDamage = 10.0f;

  static void Describe(engine::Schema<EnemyChase>& s);
  void OnStart() override;
  void OnUpdate() override;

  // Wounds the player if close; bound to the attack animation.
  void DealDamage();
  void ResetPounce();

  // Read-outs for tests.
  bool chasing() const { return isChasing; }
  bool pouncing() const { return isPouncing; }
  bool seesPlayer() const { return hasDirectLineOfSight; }
  engine::Vec3 patrolPoint() const { return patrolTarget; }
  engine::Vec3 lastSeen() const { return lastKnownPlayerPosition; }
  float lastPounce() const { return lastPounceTime; }

 private:
  bool CanSeePlayer();
  void Pounce();
  void ChasePlayer();
  void ChaseToLastKnownPosition();
  void Patrol();
  void PickNewPatrolPoint();
  void RotateToward(const engine::Vec3& targetPos);
  void UpdateBreathingSound();

  engine::Ref<engine::NavMeshAgent> agent;
  engine::Ref<engine::Animator> animator;
  float pathUpdateTimer = 0.5f;
  float patrolTimer = 3.0f;
  float patrolPointTimer = 10.0f;
  engine::Vec3 patrolTarget{0, 0, 0};
  engine::Vec3 lastKnownPlayerPosition{0, 0, 0};
  float lastPounceTime = 0;
  bool isChasing = false;
  bool isPouncing = false;
  float breathingTargetVolume = 0;
  bool hasDirectLineOfSight = false;
};
