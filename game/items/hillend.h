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
  engine::Ref<engine::Button> interactionButton;
  engine::Asset<engine::Texture> requiredTexture;
  std::vector<engine::Ref<engine::RawImage>> inventorySlots;
  engine::Ref<engine::Text> feedbackText;
  engine::Ref<engine::Text> lookingAtText;
  std::string feedbackMessage = "You don't have the required item";
  std::string lookingAtMessage = "Looking at Object";
  float feedbackDuration = 2;
  engine::Ref<engine::SceneObject> objectToEnable;
  engine::Ref<engine::SceneObject> objectToDisable;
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
  bool playerInRange = false;
  bool isLookingAtObject = false;
  bool hasWon = false;
};
