// MultiClickTrigger: a place where the interaction button must be pressed several times, a
// cooldown apart; at the count one object goes, a success sound plays and an item is given.
#pragma once
#include "content/codecs.h"
#include "content/schema.h"
#include "render/texture.h"

namespace engine {
class AudioClip;
class AudioSource;
class Button;
class RawImage;
}  // namespace engine

class MultiClickTrigger : public engine::Component {
  GLOAM_COMPONENT(MultiClickTrigger, engine::Component)
 public:
  engine::Ref<engine::Button> interactionButton;
  engine::Ref<engine::AudioSource> audioSource;
  engine::Asset<engine::AudioClip> clickSound;
  engine::Asset<engine::AudioClip> successSound;
  engine::Ref<engine::SceneObject> objectToDestroy;
  float clickCooldown = 1;
  int requiredClicks = 3;
  engine::Ref<engine::Transform> inventoryGrid;
  engine::Asset<engine::Texture> newIconTexture;

  static void Describe(engine::Schema<MultiClickTrigger>& s);
  void OnStart() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  void OnButtonClick();
  int clicks() const { return clickCount; }
  bool done() const { return interactionDone; }

 private:
  engine::RawImage* FreeIcon() const;
  void AssignInventorySlot(engine::RawImage& icon);

  int clickCount = 0;
  float lastClickTime = -999;
  bool playerInside = false;
  bool interactionDone = false;
};
