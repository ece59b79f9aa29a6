// BloodVial: heal, sound and effect where the vial stood, then the vial goes.
#include "game/player/blood_vial.h"

#include "audio/audio_source.h"
#include "core/engine.h"
#include "game/player/health_bar.h"
#include "physics/collider.h"

using namespace engine;

// Lists the vial's settings and spends it on contact: a trigger hit finds the HealthBar, heals it,
// plays the optional extras and requests the object's destruction.
void BloodVial::Describe(Schema<BloodVial>& s) {
  s.group("Healing Settings");
  s.field("healAmount", &BloodVial::healAmount).doc("health restored").min(0);
  s.group("Pickup Settings");
  s.field("pickupSound", &BloodVial::pickupSound).doc("played where the vial was (optional)");
  s.field("pickupEffect", &BloodVial::pickupEffect).doc("spawned where the vial was (optional)");
  s.field("soundVolume", &BloodVial::soundVolume).doc("volume of the pickup sound").min(0).max(1);
}
GLOAM_REGISTER(BloodVial)

void BloodVial::OnTriggerEnter(Collider& other) {
  if (destroyRequested() || object().destroyRequested()) return;  // already taken this step
  HealthBar* health = other.object().Get<HealthBar>();
  // Only the collider's own object is searched, not its parents; without a HealthBar the vial
  // stays for the next body.
  if (!health) return;
  health->Heal(healAmount);
  const Vec3 where = transform().position();
  // Played at a point, so the sound needs no source on the object destroyed below.
  if (pickupSound) AudioSource::PlayClipAtPoint(pickupSound, where, soundVolume);
  if (pickupEffect) Instantiate(pickupEffect, where, kIdentity);
  Destroy(&object());
}
