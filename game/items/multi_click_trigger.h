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
  /// the on-screen button that is pressed
  engine::Ref<engine::Button> interactionButton;
  /// plays the click and success sounds (optional)
  engine::Ref<engine::AudioSource> audioSource;
  /// played on every accepted press (optional)
  engine::Asset<engine::AudioClip> clickSound;
  /// played when the count is reached (optional)
  engine::Asset<engine::AudioClip> successSound;
  /// destroyed when the count is reached (optional)
  engine::Ref<engine::SceneObject> objectToDestroy;
  /// least time between two accepted presses [s, >= 0]
  float clickCooldown = 1;
  /// accepted presses needed
  int requiredClicks = 3;
  /// the inventory row container; its children are the slot frames
  engine::Ref<engine::Transform> inventoryGrid;
  /// the picture of the item given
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

  /// presses counted towards the goal
  int clickCount = 0;
  /// time of the last counted press [s]
  float lastClickTime = -999;
  /// the player is in the zone
  bool playerInside = false;
  /// the goal was reached (it acts once)
  bool interactionDone = false;
};
