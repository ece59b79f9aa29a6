// EndDoor: the checks in the order the door makes them, then the win's steps in order.
#include "game/items/end_door.h"

#include "audio/audio_source.h"
#include "core/log.h"
#include "core/time.h"
#include "game/items/inventory_slots.h"
#include "physics/collider.h"
#include "render/post_process_volume.h"
#include "render/render_settings.h"
#include "ui/raw_image.h"

using namespace engine;

// Ends the level when the player enters with the required item in the inventory row. OnStart notes
// which effects the volume's profile has; OnTriggerEnter makes its checks, sets hasTriggered,
// changes the fog, starts a fade sequence for each effect that is enabled and present, and
// switches audio and objects. The float effects share FadeEffect, which reaches its setting
// through a Getter and Setter pair, while the colour filter has a timed fade of its own. The fades
// run side by side and look the volume up again each frame, so they stop if it goes away.
void EndDoor::Describe(Schema<EndDoor>& s) {
  s.group("Watched Object (to check collision with)");
  s.field("watchedObject", &EndDoor::watchedObject)
      .doc("must be present for the door to act (it is not compared with the body that enters)");
  s.group("Inventory Settings");
  s.field("inventorySlots", &EndDoor::inventorySlots).doc("the icons of the inventory slot row, in order");
  // Unset, it would match an empty slot and win with nothing held.
  s.field("requiredTexture", &EndDoor::requiredTexture).doc("the picture of the required item").required();
  s.group("Fog Settings");
  s.field("enableFogChange", &EndDoor::enableFogChange).doc("change the fog density on winning");
  s.field("newFogDensity", &EndDoor::newFogDensity).doc("the scene's fog density after winning").min(0);
  s.group("Vignette Settings");
  s.field("enableVignette", &EndDoor::enableVignette).doc("fade the vignette on winning");
  s.field("vignetteTargetIntensity", &EndDoor::vignetteTargetIntensity).min(0).max(1);
  s.field("vignetteFadeSpeed", &EndDoor::vignetteFadeSpeed)
      .doc("share of the remaining gap closed per second")
      .min(0)
      .unit("1/s");
  s.group("Lens Distortion Settings");
  s.field("enableLensDistortion", &EndDoor::enableLensDistortion).doc("fade the lens distortion on winning");
  s.field("lensDistortionTargetIntensity", &EndDoor::lensDistortionTargetIntensity).min(-100).max(100);
  s.field("lensFadeSpeed", &EndDoor::lensFadeSpeed).min(0).unit("1/s");
  s.group("Chromatic Aberration Settings");
  s.field("enableChromaticAberration", &EndDoor::enableChromaticAberration)
      .doc("fade the colour fringes on winning");
  s.field("chromaticTargetIntensity", &EndDoor::chromaticTargetIntensity).min(0).max(1);
  s.field("chromaticFadeSpeed", &EndDoor::chromaticFadeSpeed).min(0).unit("1/s");
  s.group("Color Grading Settings");
  s.field("enableColorGrading", &EndDoor::enableColorGrading).doc("fade the colour filter on winning");
  s.field("colorFilter", &EndDoor::colorFilter).doc("the colour filter faded to (0..1 each)");
  s.field("colorGradingFadeSpeed", &EndDoor::colorGradingFadeSpeed)
      .doc("the colour fade lasts 1 / speed seconds")
      .min(0)
      .unit("1/s");
  s.field("postProcessVolume", &EndDoor::postProcessVolume).doc("the volume whose settings are faded");
  s.group("Audio & Objects");
  s.field("audioToDisable", &EndDoor::audioToDisable).doc("silenced on winning; may be absent");
  s.field("objectToActivate", &EndDoor::objectToActivate)
      .doc("activated on winning (the end panel); may be absent");
  s.field("objectsToDisable", &EndDoor::objectsToDisable)
      .doc("each present entry is deactivated on winning, in order");
  s.state("hasTriggered", &EndDoor::hasTriggered).doc("the door was used (it acts once)");
}
GLOAM_REGISTER(EndDoor)

void EndDoor::OnStart() {
  // Cleared first, so a door without a volume ends up with every fade switched off.
  vignette = lensDistortion = chromatic = colorGrading = false;
  if (!postProcessVolume) return;
  PostProcessProfile& p = postProcessVolume->profile;
  vignette = p.TryGet<VignetteSettings>() != nullptr;
  lensDistortion = p.TryGet<LensDistortionSettings>() != nullptr;
  chromatic = p.TryGet<ChromaticAberrationSettings>() != nullptr;
  colorGrading = p.TryGet<ColorGradingSettings>() != nullptr;
}

bool EndDoor::HasRequiredItem() const { return items::Holds(inventorySlots, requiredTexture); }

namespace {
// Reads and writes one effect's float through the volume on every call.
template <class Settings>
std::function<bool(float&)> Getter(Ref<PostProcessVolume> volume, float Settings::*member) {
  // Returns false and leaves out untouched when the volume or the effect is missing, which
  // FadeEffect takes as the sign to stop. The captures are by value, so the function stays valid
  // after Getter has returned.
  return [volume, member](float& out) {
    if (!volume) return false;
    Settings* s = volume->profile.TryGet<Settings>();
    if (!s) return false;
    out = s->*member;
    return true;
  };
}
// The counterpart of Getter: a write to a missing volume or effect is dropped without notice, so
// the caller needs no check of its own.
template <class Settings>
std::function<void(float)> Setter(Ref<PostProcessVolume> volume, float Settings::*member) {
  return [volume, member](float v) {
    if (!volume) return;
    if (Settings* s = volume->profile.TryGet<Settings>()) s->*member = v;
  };
}
}  // namespace

// Eases one float towards target by closing a share of the remaining gap each frame, so it moves
// fast at first and then slows. The value is carried in current and not read back, so changes made
// by others during the fade are overwritten.
Sequence EndDoor::FadeEffect(std::function<bool(float&)> getter, std::function<void(float)> setter, float target,
                             float speed) {
  float current = 0;
  if (!getter(current)) co_return;
  // The gap shrinks by a share of itself and need not reach zero; within 0.01 counts as done, and
  // the setter call after the loop writes the exact target.
  while (std::fabs(current - target) > 0.01f) {
    // With speed 2 and frames of 0.1 s a fifth of the gap closes each time: towards 50 from 0 the
    // value goes to 10, then 18. The clamp makes a frame of half a second or longer land on the
    // target and not beyond it.
    current += (target - current) * Clamp(Time::delta() * speed, 0.0f, 1.0f);
    setter(current);
    co_await NextFrame{};
    // Only the success of this read matters; the value itself is not used.
    float now = 0;
    if (!getter(now)) co_return;  // the volume or its effect went away
  }
  setter(target);
}

// Blends in a straight line from the filter found at the start to targetColor. Progress is counted
// in t, so the duration does not depend on how far apart the colours are: at speed 0.5 the fade
// takes about two seconds.
Sequence EndDoor::FadeColorFilter(Color targetColor, float speed) {
  // A copy, so the fade stays with the volume it began on even if the field is reassigned
  // meanwhile.
  const Ref<PostProcessVolume> volume = postProcessVolume;
  auto grading = [volume]() -> ColorGradingSettings* {
    return volume ? volume->profile.TryGet<ColorGradingSettings>() : nullptr;
  };
  if (!grading()) co_return;
  const Color start = grading()->colorFilter;
  float t = 0;
  while (t < 1) {
    t += Time::delta() * speed;
    ColorGradingSettings* g = grading();
    if (!g) co_return;
    // The last step can carry t past 1, so it is clamped for the blend: 0.95 plus 0.1 counts as 1
    // and the colour does not overshoot.
    g->colorFilter = start + (targetColor - start) * Clamp(t, 0.0f, 1.0f);
    co_await NextFrame{};
  }
  if (ColorGradingSettings* g = grading()) g->colorFilter = targetColor;
}

void EndDoor::OnTriggerEnter(Collider& other) {
  // The row is tested only at the moment of entry, so a player without the item has to leave and
  // come in again after finding it. A failed check leaves hasTriggered unset, so the door can be
  // tried again.
  if (hasTriggered || !other.CompareTag("Player") || !watchedObject || !HasRequiredItem()) return;
  hasTriggered = true;
  Log::Info("Won Game!");
  if (enableFogChange) RenderSettings::Get().fogDensity = newFogDensity;
  const Ref<PostProcessVolume> v = postProcessVolume;
  // Each fade needs both its switch and the effect found at start. Starting them as sequences lets
  // them overlap, and none holds up the steps below.
  if (enableVignette && vignette)
    StartSequence(FadeEffect(Getter(v, &VignetteSettings::intensity), Setter(v, &VignetteSettings::intensity),
                             vignetteTargetIntensity, vignetteFadeSpeed));
  if (enableLensDistortion && lensDistortion)
    StartSequence(FadeEffect(Getter(v, &LensDistortionSettings::intensity),
                             Setter(v, &LensDistortionSettings::intensity), lensDistortionTargetIntensity,
                             lensFadeSpeed));
  if (enableChromaticAberration && chromatic)
    StartSequence(FadeEffect(Getter(v, &ChromaticAberrationSettings::intensity),
                             Setter(v, &ChromaticAberrationSettings::intensity), chromaticTargetIntensity,
                             chromaticFadeSpeed));
  if (enableColorGrading && colorGrading) StartSequence(FadeColorFilter(colorFilter, colorGradingFadeSpeed));
  if (audioToDisable) audioToDisable->SetEnabled(false);
  // Comes before the loop, so an object that is also listed in objectsToDisable ends up inactive.
  if (objectToActivate) objectToActivate->SetActive(true);
  for (const auto& o : objectsToDisable)
    if (o) o->SetActive(false);
}
