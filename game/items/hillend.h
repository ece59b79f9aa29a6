// Hillend: boards or a hatch that give way to an item. Like InteractiveObject, but the look ray
// (100 units) also counts any part of the target, and success switches two objects instead of
// animating; the component stays, inert.
#pragma once
#include <string>
#include <vector>

#include "content/codecs.h"
#include "content/schema.h"
#include "render/texture.h"

namespace engine {
class Button;
class RawImage;
class Text;
}  // namespace engine

class Hillend : public engine::Component {
  GLOAM_COMPONENT(Hillend, engine::Component)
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
  /// activated on success (optional)
  engine::Ref<engine::SceneObject> objectToEnable;
  /// deactivated on success (optional)
  engine::Ref<engine::SceneObject> objectToDisable;
  /// the object looked at; a hit on it or anything below it counts
  engine::Ref<engine::Transform> targetObject;

  static constexpr float kLookDistance = 100;

  static void Describe(engine::Schema<Hillend>& s);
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
