// EndDoor: the exit door's trigger. A player entering with the required item in the inventory
// row wins: "Won Game!", the fog changes at once, the screen effects fade, the door's sound goes
// quiet, the end panel appears and the listed objects (creatures, touch controls) are switched
// off. It wins at most once; without the item it stays armed for the next entry.
#pragma once
#include <functional>

#include "content/schema.h"
#include "core/sequence.h"
#include "render/texture.h"

namespace engine {
class AudioSource;
class PostProcessVolume;
class RawImage;
}  // namespace engine

class EndDoor : public engine::Component {
  GLOAM_COMPONENT(EndDoor, engine::Component)
 public:
  /// must be present for the door to act (it is not compared with the body that enters)
  engine::Ref<engine::SceneObject> watchedObject;
  /// the icons of the inventory slot row, in order
  std::vector<engine::Ref<engine::RawImage>> inventorySlots;
  /// the picture of the required item
  engine::Asset<engine::Texture> requiredTexture;
  /// change the fog density on winning
  bool enableFogChange = true;
  /// the scene's fog density after winning [>= 0]
  float newFogDensity = 0.05f;
  /// fade the vignette on winning
  bool enableVignette = true;
  /// [0..1]
  float vignetteTargetIntensity = 0.5f;
  /// share of the remaining gap closed per second [1/s]
  float vignetteFadeSpeed = 1;
  /// fade the lens distortion on winning
  bool enableLensDistortion = true;
  /// [-100..100]
  float lensDistortionTargetIntensity = -40;
  /// [1/s]
  float lensFadeSpeed = 1;
  /// fade the colour fringes on winning
  bool enableChromaticAberration = true;
  /// [0..1]
  float chromaticTargetIntensity = 1;
  /// [1/s]
  float chromaticFadeSpeed = 1;
  /// fade the colour filter on winning
  bool enableColorGrading = true;
  /// the colour filter faded to [0..1 each]
  engine::Color colorFilter{1, 0, 0, 1};
  /// the colour fade lasts 1 / speed seconds [1/s]
  float colorGradingFadeSpeed = 1;
  /// the volume whose settings are faded
  engine::Ref<engine::PostProcessVolume> postProcessVolume;
  /// silenced on winning; may be absent
  engine::Ref<engine::AudioSource> audioToDisable;
  /// activated on winning (the end panel); may be absent
  engine::Ref<engine::SceneObject> objectToActivate;
  /// each present entry is deactivated on winning, in order
  std::vector<engine::Ref<engine::SceneObject>> objectsToDisable;

  static void Describe(engine::Schema<EndDoor>& s);

  void OnStart() override;
  void OnTriggerEnter(engine::Collider& other) override;

  // The inventory row's "holds" test over `inventorySlots`.
  bool HasRequiredItem() const;
  // Exponential fade of one float: each frame closes dt × speed of the gap, then writes the
  // target exactly once within 0.01. Ends early when `getter` has nothing to read.
  engine::Sequence FadeEffect(std::function<bool(float&)> getter, std::function<void(float)> setter, float target,
                              float speed);
  // Linear fade of the colour filter over 1 / speed seconds.
  engine::Sequence FadeColorFilter(engine::Color targetColor, float speed);

  bool won() const { return hasTriggered; }

 private:
  /// the door was used (it acts once)
  bool hasTriggered = false;
  // Whether the volume's profile had each effect on the first frame. The settings themselves
  // are looked up through the volume at every use, so a changed or destroyed volume is safe.
  bool vignette = false, lensDistortion = false, chromatic = false, colorGrading = false;
};
