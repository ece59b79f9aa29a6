// CarKeys: the car ending's trigger. Once the player has entered it, it watches the inventory
// row every frame until the car keys are there, wherever the player has gone by then, and wins:
// "Won Game!", the fog, the vignette fade, and (when configured) the end panel and the objects
// to switch off, as at the exit door.
#pragma once
#include "content/schema.h"
#include "core/sequence.h"
#include "render/texture.h"

namespace engine {
class PostProcessVolume;
class RawImage;
}  // namespace engine

class CarKeys : public engine::Component {
  GLOAM_COMPONENT(CarKeys, engine::Component)
 public:
  engine::Ref<engine::SceneObject> watchedObject;
  std::vector<engine::Ref<engine::RawImage>> inventorySlots;
  engine::Asset<engine::Texture> requiredTexture;
  bool enableFogChange = true;
  float newFogDensity = 0.05f;
  bool enableVignette = true;
  engine::Ref<engine::PostProcessVolume> postProcessVolume;
  float vignetteTargetIntensity = 0.5f;
  float vignetteChangeSpeed = 1;
  engine::Ref<engine::SceneObject> objectToActivate;
  std::vector<engine::Ref<engine::SceneObject>> objectsToDisable;

  static void Describe(engine::Schema<CarKeys>& s);

  void OnStart() override;
  void OnTriggerEnter(engine::Collider& other) override;

  // Polls the row every frame until the required item is there, then wins.
  engine::Sequence CheckInventory();
  engine::Sequence FadeVignette(float target);

  bool won() const { return hasTriggered; }
  bool polling() const { return poll_.running(); }

 private:
  bool hasTriggered = false;
  bool vignette = false;  // the profile had a vignette on the first frame
  engine::SequenceHandle poll_;
};
