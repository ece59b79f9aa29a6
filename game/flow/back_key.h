// BackKey: what Back (Android's key or gesture, Escape on a desktop) and going to the background
// do in its scene, given as the on-screen buttons they stand for: Back clicks the first button of
// `back` that is showing and interactable (the pause panel's Resume before the pause button, a
// screen's Menu, the main menu's Quit); going to the background clicks the first showing one of
// `background` (the level's pause button), exactly as a tap on it would.
#pragma once
#include <vector>

#include "content/schema.h"

namespace engine {
class Button;
}

class BackKey : public engine::Component {
  GLOAM_COMPONENT(BackKey, engine::Component)
 public:
  static void Describe(engine::Schema<BackKey>& s);
  void OnUpdate() override;

 private:
  static bool Press(const std::vector<engine::Ref<engine::Button>>& buttons);
  std::vector<engine::Ref<engine::Button>> back;
  std::vector<engine::Ref<engine::Button>> background;
  // a captured mouse at the end of the last frame: Escape then only lets it go
  bool capturedBefore = false;
};
