// InteractiveObject: a door or lid that opens with an item. While the player stands in its
// volume and looks at the target the button shows; a click with the item uses it up, fires
// "open" on two objects, silences a sound and removes this object.
#pragma once
#include <string>
#include <vector>

#include "content/codecs.h"
#include "content/schema.h"
#include "render/texture.h"

namespace engine {
class AudioSource;
class Button;
class RawImage;
class Text;
}  // namespace engine

class InteractiveObject : public engine::Component {
  GLOAM_COMPONENT(InteractiveObject, engine::Component)
 public:
  /// the on-screen interaction button
  engine::Ref<engine::Button> interactionButton;
  /// picture of the required item; required, so an empty slot can never match
  engine::Asset<engine::Texture> requiredTexture;
  /// the icons of the inventory row
  std::vector<engine::Ref<engine::RawImage>> inventorySlots;
  /// label for the missing-item message
  engine::Ref<engine::Text> feedbackText;
  /// label for the looking-at message
  engine::Ref<engine::Text> lookingAtText;
  /// shown when the required item is missing
  std::string feedbackMessage = "You don't have the required item";
  /// shown while the object is looked at
  std::string lookingAtMessage = "Looking at Object";
  /// time the missing-item message stays [s, >= 0]
  float feedbackDuration = 2;
  /// the object that must be looked at (the ray must hit it exactly)
  engine::Ref<engine::Transform> targetObject;
  /// objects whose animation gets the trigger "open" (optional)
  engine::Ref<engine::SceneObject> objectToAnimate1;
  /// a second object whose animation gets the trigger "open" (optional)
  engine::Ref<engine::SceneObject> objectToAnimate2;
  /// audio source removed on success (optional)
  engine::Ref<engine::AudioSource> audioSourceToDelete;

  static void Describe(engine::Schema<InteractiveObject>& s);
  void OnStart() override;
  void OnUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  void OnButtonClick();
  bool CheckIfLookingAtObject();
  bool won() const { return hasWon; }

 private:
  /// the player is in the zone
  bool playerInRange = false;
  /// the view ray hits targetObject
  bool isLookingAtObject = false;
  /// the required item was used (it acts once)
  bool hasWon = false;
};
