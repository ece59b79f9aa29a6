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
  engine::Ref<engine::Button> interactionButton;
  engine::Asset<engine::Texture> requiredTexture;
  std::vector<engine::Ref<engine::RawImage>> inventorySlots;
  engine::Ref<engine::Text> feedbackText;
  engine::Ref<engine::Text> lookingAtText;
  std::string feedbackMessage = "You don't have the required item";
  std::string lookingAtMessage = "Looking at Object";
  float feedbackDuration = 2;
  engine::Ref<engine::Transform> targetObject;
  engine::Ref<engine::SceneObject> objectToAnimate1;
  engine::Ref<engine::SceneObject> objectToAnimate2;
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
  bool playerInRange = false;
  bool isLookingAtObject = false;
  bool hasWon = false;
};
