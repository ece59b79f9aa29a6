// BatteryPickup: only the "Player" body takes it; it goes even when that body has no flashlight.
#include "game/items/battery_pickup.h"

#include "audio/audio_source.h"
#include "core/engine.h"
#include "game/player/flashlight_pickup.h"
#include "physics/collider.h"
#include "render/camera.h"

using namespace engine;

// Gives the battery's charge to the player's body when it enters the trigger, then destroys the
// battery's object.
void BatteryPickup::Describe(Schema<BatteryPickup>& s) {
  s.field("chargeAmount", &BatteryPickup::chargeAmount)
      .doc("charge added, in the flashlight's charge units")
      .min(0);
  s.field("pickupSound", &BatteryPickup::pickupSound).doc("played at the main camera on pickup (optional)");
}
GLOAM_REGISTER(BatteryPickup)

void BatteryPickup::OnTriggerEnter(Collider& other) {
  // The destroy does not land at once, so a second entry before it does is turned away; otherwise
  // the charge would be added twice.
  if (object().destroyRequested() || !other.object().CompareTag("Player")) return;
  if (pickupSound) {
    Camera* cam = Camera::main();
    // Without a main camera the sound comes from the battery's own position.
    AudioSource::PlayClipAtPoint(pickupSound, cam ? cam->transform().position() : transform().position(), 1);
  }
  if (auto* flashlight = other.object().Get<FlashlightPickup>()) flashlight->AddBattery(chargeAmount);
  Destroy(&object());
}
