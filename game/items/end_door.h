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
  engine::Ref<engine::SceneObject> watchedObject;
  std::vector<engine::Ref<engine::RawImage>> inventorySlots;
  engine::Asset<engine::Texture> requiredTexture;
  bool enableFogChange = true;
  float newFogDensity = 0.05f;
  bool enableVignette = true;
  float vignetteTargetIntensity = 0.5f;
  float vignetteFadeSpeed = 1;
  bool enableLensDistortion = true;
  float lensDistortionTargetIntensity = -40;
  float lensFadeSpeed = 1;
  bool enableChromaticAberration = true;
  float chromaticTargetIntensity = 1;
  float chromaticFadeSpeed = 1;
  bool enableColorGrading = true;
  engine::Color colorFilter{1, 0, 0, 1};
  float colorGradingFadeSpeed = 1;
  engine::Ref<engine::PostProcessVolume> postProcessVolume;
  engine::Ref<engine::AudioSource> audioToDisable;
  engine::Ref<engine::SceneObject> objectToActivate;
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
  bool hasTriggered = false;
  // Whether the volume's profile had each effect on the first frame. The settings themselves
  // are looked up through the volume at every use, so a changed or destroyed volume is safe.
  bool vignette = false, lensDistortion = false, chromatic = false, colorGrading = false;
};
