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
  /// must be present for the trigger to act (it is not compared with the body that enters)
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
  /// the volume whose vignette is faded
  engine::Ref<engine::PostProcessVolume> postProcessVolume;
  /// [0..1]
  float vignetteTargetIntensity = 0.5f;
  /// share of the remaining gap closed per second [1/s]
  float vignetteChangeSpeed = 1;
  /// activated on winning; absent: nothing appears
  engine::Ref<engine::SceneObject> objectToActivate;
  /// each present entry is deactivated on winning, in order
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
  /// the keys were used (it acts once)
  bool hasTriggered = false;
  bool vignette = false;  // the profile had a vignette on the first frame
  engine::SequenceHandle poll_;
};
