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
  /// the player's body
  engine::Ref<engine::Transform> player;
  /// distance within which the player can be noticed [units, >= 0]
  float chaseRadius = 10.0f;
  /// arrival distance; also the agent's stopping distance [units, >= 0]
  float stopDistance = 1.5f;
  /// layers that block the creature's sight (empty: nothing blocks)
  engine::LayerMask obstructionLayer = engine::LayerMask::None();
  /// seconds between destination updates while chasing [s, > 0]
  float pathUpdateFrequency = 0.5f;
  /// radius of random patrol points and of the mesh search [units, > 0]
  float patrolRadius = 15.0f;
  /// linger time at a patrol point [s, >= 0]
  float patrolWaitTime = 3.0f;
  /// a new patrol point is picked after this long in any case [s, >= 0]
  float patrolPointUpdateTime = 10.0f;
  /// distance within which the creature pounces [units, >= 0]
  float pounceDistance = 2.0f;
  /// seconds between pounces [s, >= 0]
  float pounceCooldown = 5.0f;
  /// the looping breathing sound (optional)
  engine::Ref<engine::AudioSource> breathingAudioSource;
  /// volume units per second of the breathing fade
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
  /// the patrol point walked to [world units]
  engine::Vec3 patrolTarget{0, 0, 0};
  /// where the player was last seen [world units]
  engine::Vec3 lastKnownPlayerPosition{0, 0, 0};
  float lastPounceTime = 0;
  /// heading for the player rather than patrolling
  bool isChasing = false;
  /// in the leap at the end of a chase
  bool isPouncing = false;
  float breathingTargetVolume = 0;
  /// nothing blocks the view of the player
  bool hasDirectLineOfSight = false;
};
