// JumpscareCube: the figure's removal is a delayed destroy held by the engine, so it happens even
// though the cube destroys itself in the same call.
#include "game/creatures/jumpscare_cube.h"

#include "audio/audio_source.h"
#include "core/engine.h"
#include "physics/collider.h"
#include "physics/rigidbody.h"
#include "render/camera.h"

using namespace engine;

void JumpscareCube::Describe(Schema<JumpscareCube>& s) {
  s.group("Jumpscare Settings");
  s.field("enemyTemplate", &JumpscareCube::enemyTemplate).required();
  s.field("scareSound", &JumpscareCube::scareSound).required();
  s.field("spawnDistance", &JumpscareCube::spawnDistance).unit("units");
  s.field("spawnHeight", &JumpscareCube::spawnHeight).unit("units");
  s.field("fallSpeed", &JumpscareCube::fallSpeed).min(0).unit("units/s");
  s.field("destroyDelay", &JumpscareCube::destroyDelay).min(0).unit("s");
  s.state("triggered", &JumpscareCube::triggered);
}
GLOAM_REGISTER(JumpscareCube)

void JumpscareCube::OnTriggerEnter(Collider& other) {
  if (!other.object().CompareTag("Player") || triggered) return;
  triggered = true;
  Invoke(&JumpscareCube::TriggerJumpscare, kTriggerDelay);
}

void JumpscareCube::TriggerJumpscare() {
  // Without a camera there is no view to drop into; the cube still goes, the scare is spent.
  if (Camera* cam = Camera::main()) {
    const Vec3 eye = cam->transform().position();
    Vec3 flat = cam->transform().forward();
    flat.y = 0;
    const Vec3 spawn = eye + Normalize(flat) * spawnDistance + Vec3{0, spawnHeight, 0};
    if (SceneObject* figure = Instantiate(enemyTemplate, spawn, kIdentity)) {
      figure->transform().LookAt(eye);
      Rigidbody* body = figure->Get<Rigidbody>();
      if (!body) body = figure->Add<Rigidbody>();
      body->useGravity = true;
      body->SetVelocity({0, -fallSpeed, 0});
      Destroy(figure, destroyDelay);
    }
    AudioSource::PlayClipAtPoint(scareSound, eye, 1.0f);
  }
  Destroy(&object());
}
