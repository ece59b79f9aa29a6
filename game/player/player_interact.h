// PlayerInteract: on the camera. A ray straight ahead colours the cursor mark green when it finds
// a light action, a wall switch or a closet, and E uses it. When the ray has nothing of its own
// to use, E presses the on-screen interaction button that is shown (pick up, use, read), as the
// prompt "Press [E] ..." promises.
#pragma once
#include <vector>

#include "content/schema.h"

namespace engine {
class Button;
class Text;
}

class PlayerInteract : public engine::Component {
  GLOAM_COMPONENT(PlayerInteract, engine::Component)
 public:
  engine::Ref<engine::Text> CursorText;
  float maxInteractDistance = 3;
  std::vector<engine::Ref<engine::Button>> interactionButtons;

  static constexpr engine::Color kUsable{0, 1, 0, 1};
  static constexpr engine::Color kIdle{0, 0, 0, 1};

  static void Describe(engine::Schema<PlayerInteract>& s);
  void OnUpdate() override;

 private:
  bool interactableInRange = false;
};
