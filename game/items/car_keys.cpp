// CarKeys: one polling sequence from the first entry on; the win is the same frame the keys land.
#include "game/items/car_keys.h"

#include "core/log.h"
#include "core/time.h"
#include "game/items/inventory_slots.h"
#include "physics/collider.h"
#include "render/post_process_volume.h"
#include "render/render_settings.h"
#include "ui/raw_image.h"

using namespace engine;

// Waits for the required picture to turn up in the inventory row, then changes the scene once. A
// player's entry starts CheckInventory, which looks at the row each frame; on a match it sets
// hasTriggered, applies the fog, starts FadeVignette as a separate sequence and switches the
// objects. The fade also depends on OnStart having found a vignette in the volume's profile.
void CarKeys::Describe(Schema<CarKeys>& s) {
  s.group("Watched Object (to check collision with)");
  s.field("watchedObject", &CarKeys::watchedObject)
      .doc("must be present for the trigger to act (it is not compared with the body that enters)");
  s.group("Inventory Settings");
  s.field("inventorySlots", &CarKeys::inventorySlots).doc("the icons of the inventory slot row, in order");
  // Unset, it would match an empty slot and win with nothing held.
  s.field("requiredTexture", &CarKeys::requiredTexture).doc("the picture of the required item").required();
  s.group("Fog Settings");
  s.field("enableFogChange", &CarKeys::enableFogChange).doc("change the fog density on winning");
  s.field("newFogDensity", &CarKeys::newFogDensity).doc("the scene's fog density after winning").min(0);
  s.group("Vignette Settings");
  s.field("enableVignette", &CarKeys::enableVignette).doc("fade the vignette on winning");
  s.field("postProcessVolume", &CarKeys::postProcessVolume).doc("the volume whose vignette is faded");
  s.field("vignetteTargetIntensity", &CarKeys::vignetteTargetIntensity).min(0).max(1);
  s.field("vignetteChangeSpeed", &CarKeys::vignetteChangeSpeed)
      .doc("share of the remaining gap closed per second")
      .min(0)
      .unit("1/s");
  s.group("Objects");
  s.field("objectToActivate", &CarKeys::objectToActivate)
      .doc("activated on winning; absent: nothing appears");
  s.field("objectsToDisable", &CarKeys::objectsToDisable)
      .doc("each present entry is deactivated on winning, in order");
  s.state("hasTriggered", &CarKeys::hasTriggered).doc("the keys were used (it acts once)");
}
GLOAM_REGISTER(CarKeys)

void CarKeys::OnStart() {
  // Looked up once: a volume assigned or a vignette added after the start does not enable the
  // fade.
  vignette = postProcessVolume && postProcessVolume->profile.TryGet<VignetteSettings>() != nullptr;
}

void CarKeys::OnTriggerEnter(Collider& other) {
  if (hasTriggered || !other.CompareTag("Player") || !watchedObject) return;
  // One poll is enough however often the player walks back in.
  if (poll_.running()) return;
  poll_ = StartSequence(CheckInventory());
}

Sequence CarKeys::CheckInventory() {
  while (!hasTriggered) {
    if (items::Holds(inventorySlots, requiredTexture)) {
      // From here on OnTriggerEnter turns every entry away, so no new poll can start after the
      // win.
      hasTriggered = true;
      Log::Info("Won Game!");
      if (enableFogChange) RenderSettings::Get().fogDensity = newFogDensity;
      // Runs on its own, so the objects below are switched in this same frame and not after the
      // fade.
      if (enableVignette && vignette) StartSequence(FadeVignette(vignetteTargetIntensity));
      if (objectToActivate) objectToActivate->SetActive(true);
      for (const auto& o : objectsToDisable)
        if (o) o->SetActive(false);
      co_return;
    }
    co_await NextFrame{};
  }
}

Sequence CarKeys::FadeVignette(float target) {
  const Ref<PostProcessVolume> volume = postProcessVolume;
  // Looks the settings up afresh on each call, because the volume or its effect can go away
  // between frames and a pointer kept across the wait could dangle.
  auto settings = [volume]() -> VignetteSettings* {
    return volume ? volume->profile.TryGet<VignetteSettings>() : nullptr;
  };
  if (!settings()) co_return;
  float current = settings()->intensity;
  // Each step closes a share of the gap and need not bring it to zero, so the loop ends within
  // 0.01 of the target and the last line sets the exact value.
  while (std::fabs(current - target) > 0.01f) {
    // With speed 1 and frames of 0.1 s, a fade from 0 to 0.5 goes to 0.05, then 0.095. The clamp
    // keeps a long frame from overshooting the target.
    current += (target - current) * Clamp(Time::delta() * vignetteChangeSpeed, 0.0f, 1.0f);
    VignetteSettings* v = settings();
    if (!v) co_return;
    v->intensity = current;
    co_await NextFrame{};
  }
  if (VignetteSettings* v = settings()) v->intensity = target;
}
