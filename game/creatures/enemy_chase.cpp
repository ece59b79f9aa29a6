// EnemyChase: one sight ray per frame within the chase radius; destinations at most every
// pathUpdateFrequency while chasing.
#include "game/creatures/enemy_chase.h"

#include <cmath>

#include "animation/animator.h"
#include "audio/audio_source.h"
#include "core/random.h"
#include "core/time.h"
#include "game/player/health_bar.h"
#include "navigation/nav_mesh.h"
#include "navigation/nav_mesh_agent.h"
#include "physics/physics.h"

using namespace engine;

// Drives a creature that switches between patrolling and hunting on the isChasing flag. Each
// OnUpdate tests sight, picks one of pounce, chase, search or patrol, and then fades the breathing
// and passes the agent's speed to the animator. All movement goes through one NavMeshAgent, whose
// destination the patrol and chase methods overwrite in turn. A pounce halts that agent until
// ResetPounce releases it. OnStart has to run first, because it fetches the agent and animator the
// rest relies on.
void EnemyChase::Describe(Schema<EnemyChase>& s) {
  s.group("References");
  s.field("player", &EnemyChase::player).doc("the player's body").required();
  s.group("Chase Settings");
  s.field("chaseRadius", &EnemyChase::chaseRadius)
      .doc("distance within which the player can be noticed")
      .min(0)
      .unit("units");
  s.field("stopDistance", &EnemyChase::stopDistance)
      .doc("arrival distance; also the agent's stopping distance")
      .min(0)
      .unit("units");
  s.field("obstructionLayer", &EnemyChase::obstructionLayer)
      .doc("layers that block the creature's sight (empty: nothing blocks)");
  s.field("pathUpdateFrequency", &EnemyChase::pathUpdateFrequency)
      .doc("seconds between destination updates while chasing")
      .positive()
      .unit("s");
  s.group("Patrol Settings");
  s.field("patrolRadius", &EnemyChase::patrolRadius)
      .doc("radius of random patrol points and of the mesh search")
      .positive()
      .unit("units");
  s.field("patrolWaitTime", &EnemyChase::patrolWaitTime)
      .doc("linger time at a patrol point")
      .min(0)
      .unit("s");
  s.field("patrolPointUpdateTime", &EnemyChase::patrolPointUpdateTime)
      .doc("a new patrol point is picked after this long in any case")
      .min(0)
      .unit("s");
  s.group("Animation Settings");
  s.field("pounceDistance", &EnemyChase::pounceDistance)
      .doc("distance within which the creature pounces")
      .min(0)
      .unit("units");
  s.field("pounceCooldown", &EnemyChase::pounceCooldown).doc("seconds between pounces").min(0).unit("s");
  s.group("Breathing Sound Settings");
  s.field("breathingAudioSource", &EnemyChase::breathingAudioSource)
      .doc("the looping breathing sound (optional)");
  s.field("breathingFadeSpeed", &EnemyChase::breathingFadeSpeed)
      .doc("volume units per second of the breathing fade")
      .min(0)
      .unit("volume/s");
  s.op("DealDamage", &EnemyChase::DealDamage);
  s.op("ResetPounce", &EnemyChase::ResetPounce);
  s.state("isChasing", &EnemyChase::isChasing).doc("heading for the player rather than patrolling");
  s.state("isPouncing", &EnemyChase::isPouncing).doc("in the leap at the end of a chase");
  s.state("hasDirectLineOfSight", &EnemyChase::hasDirectLineOfSight)
      .doc("nothing blocks the view of the player");
  s.state("lastKnownPlayerPosition", &EnemyChase::lastKnownPlayerPosition)
      .doc("where the player was last seen")
      .unit("world units");
  s.state("patrolTarget", &EnemyChase::patrolTarget).doc("the patrol point walked to").unit("world units");
}
GLOAM_REGISTER(EnemyChase)

void EnemyChase::OnStart() {
  agent = Get<NavMeshAgent>();
  animator = Get<Animator>();
  // The agent halts at the same distance that the arrival tests here measure against.
  agent->stoppingDistance = stopDistance;
  patrolTimer = patrolWaitTime;
  patrolPointTimer = patrolPointUpdateTime;
  pathUpdateTimer = pathUpdateFrequency;
  // Needs the agent fetched above, since picking a point also sets its destination.
  PickNewPatrolPoint();
  if (breathingAudioSource) {
    breathingAudioSource->volume = 0;
    breathingAudioSource->loop = true;
    breathingAudioSource->playOnAwake = false;
  }
  animator->Play("idle");
}

void EnemyChase::OnUpdate() {
  const Vec3 me = transform().position();
  const Vec3 target = player->position();
  const float d = Distance(me, target);
  // The ray is cast only inside chaseRadius; farther away the player counts as unseen.
  const bool seen = d <= chaseRadius ? CanSeePlayer() : false;
  hasDirectLineOfSight = seen;
  if (seen) {
    lastKnownPlayerPosition = target;
    // Runs once per chase, on the first sighting: the patrol path is dropped so that the creature
    // stops following it.
    if (!isChasing) {
      isChasing = true;
      agent->ResetPath();
      animator->SetBool("isChasing", true);
      animator->SetBool("isFast", true);
    }
    // lastPounceTime starts at 0, so with the default cooldown of 5 no pounce happens in the first
    // 5 seconds of game time.
    if (d <= pounceDistance && Time::time() > lastPounceTime + pounceCooldown) Pounce();
    else if (!isPouncing) ChasePlayer();
  } else if (isChasing) {
    // On the ground plane: the remembered position is the player's centre, above the floor the
    // agent walks on, so a 3-D distance could never come within the agent's stopping distance.
    // The agent's own arrival counts too: it halts within its stopping distance of the path's end.
    const float e = glm::length(Vec2{me.x - lastKnownPlayerPosition.x, me.z - lastKnownPlayerPosition.z});
    // The remaining distance counts only once the path is no longer pending; the small margin
    // absorbs rounding at the halt.
    const bool agentArrived = !agent->pathPending() && agent->remainingDistance() <= agent->stoppingDistance + 1e-2f;
    if (e > stopDistance && !agentArrived) {
      ChaseToLastKnownPosition();
    } else {
      // The search is over: clearing the flag sends the next unseen frame to Patrol, and the new
      // point replaces the last seen position as destination.
      isChasing = false;
      isPouncing = false;
      animator->SetBool("isChasing", false);
      animator->SetBool("isFast", false);
      PickNewPatrolPoint();
    }
  } else {
    Patrol();
  }
  UpdateBreathingSound();
  animator->SetFloat("speed", glm::length(agent->velocity()));
}

// Casts from 0.5 above the creature, parallel to the line between the two positions, so the ray
// also ends 0.5 above the player's position. The player's own body may be on a blocking layer, so
// hitting it still counts as seeing.
bool EnemyChase::CanSeePlayer() {
  const Vec3 me = transform().position();
  const Vec3 target = player->position();
  const Vec3 dir = Normalize(target - me);  // zero within 1e-5, as the sight rule wants
  RaycastHit hit;
  if (Physics::Raycast(me + Vec3{0, 0.5f, 0}, dir, hit, Distance(me, target), obstructionLayer))
    return hit.transform() == player.get();
  return true;
}

void EnemyChase::Pounce() {
  isPouncing = true;
  agent->isStopped = true;
  animator->SetTrigger("pounce");
  // The cooldown runs from the start of the leap, not from its end.
  lastPounceTime = Time::time();
  // The leap lasts one second; until then isPouncing keeps OnUpdate from calling ChasePlayer.
  Invoke(&EnemyChase::ResetPounce, 1.0f);
}

void EnemyChase::ResetPounce() {
  isPouncing = false;
  agent->isStopped = false;
}

void EnemyChase::ChasePlayer() {
  if (isPouncing) return;
  // The timer runs only during a chase and is shared with ChaseToLastKnownPosition, so losing
  // sight does not restart the interval.
  pathUpdateTimer -= Time::delta();
  if (pathUpdateTimer <= 0) {
    agent->SetDestination(player->position());
    pathUpdateTimer = pathUpdateFrequency;
  }
  RotateToward(player->position());
}

void EnemyChase::ChaseToLastKnownPosition() {
  pathUpdateTimer -= Time::delta();
  if (pathUpdateTimer <= 0) {
    agent->SetDestination(lastKnownPlayerPosition);
    pathUpdateTimer = pathUpdateFrequency;
  }
  // Turning happens every frame, while the destination changes only when the timer runs out.
  RotateToward(lastKnownPlayerPosition);
}

void EnemyChase::RotateToward(const Vec3& targetPos) {
  const Vec3 dir = Normalize(targetPos - transform().position());
  const Vec3 flat{dir.x, 0, dir.z};
  // The direction has unit length, so this is its horizontal share; a target almost straight above
  // or below gives no usable heading and is skipped.
  if (glm::length(flat) > 0.1f) {
    const Quat look = LookRotation(flat, kUp);
    // At 60 frames per second each frame covers 5 / 60, about 8%, of the remaining turn; the cap
    // stops overshoot on frames longer than 0.2 s.
    transform().SetRotation(Slerp(transform().rotation(), look, std::min(Time::delta() * 5.0f, 1.0f)));
  }
}

// A new point falls due when the timer runs out, the agent has arrived, or it is moving slower
// than 0.1. The distance test that follows already uses the new point if one was picked.
void EnemyChase::Patrol() {
  patrolPointTimer -= Time::delta();
  bool due = patrolPointTimer <= 0;
  if (!due) due = agent->remainingDistance() <= agent->stoppingDistance && !agent->pathPending();
  if (!due) due = glm::length(agent->velocity()) < 0.1f;
  if (due) {
    PickNewPatrolPoint();
    patrolPointTimer = patrolPointUpdateTime;
  }
  if (Distance(transform().position(), patrolTarget) < stopDistance) {
    patrolTimer -= Time::delta();
    if (patrolTimer <= 0) {
      PickNewPatrolPoint();
      patrolTimer = patrolWaitTime;
    }
    animator->SetBool("isMoving", false);
  } else {
    agent->SetDestination(patrolTarget);
    animator->SetBool("isMoving", true);
  }
}

// Uses only the x and z of a random point in the unit sphere, so the candidate stays at the
// creature's height: with radius 15, r.x = 0.5 shifts it 7.5 units along x. If no mesh is found
// within patrolRadius of it, the old target and destination stay.
void EnemyChase::PickNewPatrolPoint() {
  const Vec3 r = Random::InsideUnitSphere();
  const Vec3 me = transform().position();
  const Vec3 candidate{me.x + r.x * patrolRadius, me.y, me.z + r.z * patrolRadius};
  Vec3 onMesh;
  if (NavMesh::SamplePosition(candidate, patrolRadius, onMesh)) {
    patrolTarget = onMesh;
    agent->SetDestination(onMesh);
  }
}

void EnemyChase::UpdateBreathingSound() {
  if (!breathingAudioSource) return;
  AudioSource& src = *breathingAudioSource;
  // Full volume needs all three: chasing, player in sight, and not in a leap.
  breathingTargetVolume = isChasing && hasDirectLineOfSight && !isPouncing ? 1.0f : 0.0f;
  const float step = breathingFadeSpeed * Time::delta();
  const float diff = breathingTargetVolume - src.volume;
  // Landing exactly on the target when it is within one step prevents oscillation around it. At
  // the default speed of 2, a fade from silence to full takes half a second.
  if (std::fabs(diff) <= step) src.volume = breathingTargetVolume;
  else src.volume = src.volume + step * (diff >= 0 ? 1.0f : -1.0f);
  // Playback follows the faded volume rather than the chase state, so the sound stops only after
  // it has faded out.
  if (src.volume > 0.01f) {
    if (!src.isPlaying()) src.Play();
  } else if (src.isPlaying()) {
    src.Stop();
  }
}

void EnemyChase::DealDamage() {
  // Distance is checked again at the moment of the blow, so a player who has moved away is spared;
  // the default reach is 1.5 * 1.5 = 2.25 units.
  if (Distance(transform().position(), player->position()) > stopDistance * 1.5f) return;
  if (HealthBar* health = player->object().Get<HealthBar>()) health->TakeDamage(kDamage);
}
