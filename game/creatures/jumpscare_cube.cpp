// JumpscareCube: the figure's removal is a delayed destroy held by the engine, so it happens even
// though the cube destroys itself in the same call.
#include "game/creatures/jumpscare_cube.h"

#include "game/display/vibration.h"

#include "audio/audio_source.h"
#include "core/engine.h"
#include "physics/collider.h"
#include "physics/rigidbody.h"
#include "render/camera.h"

using namespace engine;

// Stages a single scare in two steps. OnTriggerEnter accepts the player's first entry and
// schedules TriggerJumpscare, which drops a figure ahead of the main camera, plays the sound,
// pulses the vibration and destroys the cube. The cube therefore has to stay alive through the
// delay.
void JumpscareCube::Describe(Schema<JumpscareCube>& s) {
  s.group("Jumpscare Settings");
  s.field("enemyTemplate", &JumpscareCube::enemyTemplate)
      .doc("the figure that drops (harmless: no \"Enemy\" tag, no damage)")
      .required();
  s.field("scareSound", &JumpscareCube::scareSound).doc("played once at the camera").required();
  s.field("scareCaption", &JumpscareCube::scareCaption)
      .doc("shown while the scare sound plays, when the player has captions on (empty: none)");
  s.field("spawnDistance", &JumpscareCube::spawnDistance)
      .doc("horizontal distance ahead of the camera")
      .unit("units");
  s.field("spawnHeight", &JumpscareCube::spawnHeight).doc("height above the camera").unit("units");
  s.field("fallSpeed", &JumpscareCube::fallSpeed).doc("initial downward speed").min(0).unit("units/s");
  s.field("destroyDelay", &JumpscareCube::destroyDelay)
      .doc("time until the dropped figure is removed")
      .min(0)
      .unit("s");
  s.state("triggered", &JumpscareCube::triggered).doc("the scare has fired (it fires once)");
}
GLOAM_REGISTER(JumpscareCube)

void JumpscareCube::OnTriggerEnter(Collider& other) {
  if (!other.object().CompareTag("Player") || triggered) return;
  // Set before the delay rather than after it, so leaving and entering again within that second
  // does not schedule a second scare.
  triggered = true;
  Invoke(&JumpscareCube::TriggerJumpscare, kTriggerDelay);
}

void JumpscareCube::TriggerJumpscare() {
  // Without a camera there is no view to drop into; the cube still goes, the scare is spent.
  if (Camera* cam = Camera::main()) {
    const Vec3 eye = cam->transform().position();
    Vec3 flat = cam->transform().forward();
    // Dropping the pitch and normalizing keeps the figure at the full spawnDistance when the
    // player looks up or down. With the defaults, an eye at (0, 1.6, 0) and a forward of (0, -0.6,
    // 0.8) give a flat direction of (0, 0, 1) and a spawn point of (0, 4.6, 2).
    flat.y = 0;
    const Vec3 spawn = eye + Normalize(flat) * spawnDistance + Vec3{0, spawnHeight, 0};
    if (SceneObject* figure = Instantiate(enemyTemplate, spawn, kIdentity)) {
      figure->transform().LookAt(eye);
      Rigidbody* body = figure->Get<Rigidbody>();
      // The fall is driven by a Rigidbody, so a template without one gets it here.
      if (!body) body = figure->Add<Rigidbody>();
      body->useGravity = true;
      // This is only the starting speed, with gravity switched on as well. At 20 units per second,
      // the default 3 units down to eye height take about 0.15 seconds.
      body->SetVelocity({0, -fallSpeed, 0});
      Destroy(figure, destroyDelay);
    }
    AudioSource::PlayClipAtPoint(scareSound, eye, 1.0f, scareCaption);
    Vibration::Pulse(0.5f, 1.0f);
  }
  Destroy(&object());
}
