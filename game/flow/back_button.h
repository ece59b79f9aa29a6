// BackButton: the button on its own object loads "Start" at once.
#pragma once
#include "content/schema.h"

namespace engine {
class Button;
}

class BackButton : public engine::Component {
  GLOAM_COMPONENT(BackButton, engine::Component)
 public:
  static void Describe(engine::Schema<BackButton>& s);
  void OnStart() override;
  void ReturnToMainMenu();

 private:
  engine::Ref<engine::Button> button;
};
