// carscript: the car. With the required item in the row a click logs "Won the game!" (every
// click, the item kept); without it a message shows for a while.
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

class carscript : public engine::Component {
  GLOAM_COMPONENT(carscript, engine::Component)
 public:
  engine::Ref<engine::Button> interactionButton;
  engine::Asset<engine::Texture> requiredTexture;
  std::vector<engine::Ref<engine::RawImage>> inventorySlots;
  engine::Ref<engine::Text> feedbackText;
  float feedbackDuration = 2;
  std::string missingItemMessage = "You don't have shit";

  static void Describe(engine::Schema<carscript>& s);
  void OnStart() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  void OnButtonClick();
  engine::Sequence ShowFeedback(std::string message);

 private:
  bool playerInRange = false;
};
