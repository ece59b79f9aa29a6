// EnemyDetect: one sphere query per frame; stops looking once both conditions hold.
#include "game/creatures/enemy_detect.h"

#include <algorithm>

#include "animation/animator.h"
#include "audio/audio_source.h"
#include "core/time.h"
#include "physics/collider.h"
#include "physics/physics.h"

using namespace engine;

// Runs one sphere query per frame to settle two conditions, an "Enemy" object within range1 and a
// chasing one within range2, and lets a looping sound follow each. CheckForEnemies updates the two
// flags and starts a sound on the frame its flag turns true; HandleAudio then lowers a sound whose
// flag is false until it stops. The volumes read in OnStart are the levels that each start and
// each finished fade return to.
void EnemyDetect::Describe(Schema<EnemyDetect>& s) {
  s.group("Primary Sound");
  s.field("audioSource1", &EnemyDetect::audioSource1).doc("primary sound, looped (optional)");
  s.field("range1", &EnemyDetect::range1)
      .doc("any creature within this distance starts the primary sound")
      .min(0)
      .unit("units");
  s.field("fadeOutSpeed1", &EnemyDetect::fadeOutSpeed1).doc("primary fade-out").min(0).unit("volume/s");
  s.group("Secondary Sound (Chase Only)");
  s.field("audioSource2", &EnemyDetect::audioSource2).doc("secondary sound, looped (optional)");
  s.field("range2", &EnemyDetect::range2)
      .doc("a chasing creature within this distance starts the secondary sound")
      .min(0)
      .unit("units");
  s.field("fadeOutSpeed2", &EnemyDetect::fadeOutSpeed2).doc("secondary fade-out").min(0).unit("volume/s");
}
GLOAM_REGISTER(EnemyDetect)

void EnemyDetect::OnStart() {
  hits_.reserve(64);
  if (audioSource1) {
    originalVolume1 = audioSource1->volume;
    audioSource1->loop = true;
    audioSource1->playOnAwake = false;
    audioSource1->Stop();
  }
  if (audioSource2) {
    originalVolume2 = audioSource2->volume;
    audioSource2->loop = true;
    audioSource2->playOnAwake = false;
    audioSource2->Stop();
  }
}

void EnemyDetect::OnUpdate() {
  // The flags have to be current before the fade runs: a creature that returns in mid-fade resets
  // the volume here, and HandleAudio then leaves it alone in the same frame.
  CheckForEnemies();
  HandleAudio();
}

void EnemyDetect::CheckForEnemies() {
  const Vec3 me = transform().position();
  // The larger range covers both tests. The query finds colliders that touch the sphere, while the
  // loop measures to the object's position, so a hit can still lie outside both ranges.
  Physics::OverlapSphere(me, std::max(range1, range2), hits_, Physics::DefaultRaycastLayers(), QueryTriggers::Collide);
  bool near = false, chasingNear = false;
  for (Collider* c : hits_) {
    SceneObject& o = c->object();
    if (!o.CompareTag("Enemy")) continue;
    Animator* a = o.Get<Animator>();
    // A creature without an Animator counts as not chasing, so it can start only the primary
    // sound.
    const bool chasing = a ? a->GetBool("isChasing") : false;
    const float d = Distance(me, o.transform().position());
    near = near || d <= range1;
    chasingNear = chasingNear || (d <= range2 && chasing);
    if (near && chasingNear) break;
  }
  // Acting only on a change keeps Play from being called again on each frame a creature stays
  // near.
  if (near != isInRange1) {
    isInRange1 = near;
    if (near && audioSource1) {
      audioSource1->volume = originalVolume1;
      audioSource1->Play();
    }
  }
  if (chasingNear != isInRange2) {
    isInRange2 = chasingNear;
    if (chasingNear && audioSource2) {
      audioSource2->volume = originalVolume2;
      audioSource2->Play();
    }
  }
}

void EnemyDetect::HandleAudio() {
  auto fade = [](AudioSource* src, bool inRange, float speed, float original) {
    if (!src) return;
    // From volume 1 at 0.5 per second the fade takes 2 seconds.
    if (!inRange && src->isPlaying()) src->volume -= speed * Time::delta();
    // Once stopped, the source no longer passes the isPlaying test, so the restored volume is not
    // faded again.
    if (src->volume <= 0) {
      src->Stop();
      src->volume = original;
    }
  };
  fade(audioSource1.get(), isInRange1, fadeOutSpeed1, originalVolume1);
  fade(audioSource2.get(), isInRange2, fadeOutSpeed2, originalVolume2);
}
