// CrateChange: a crate the player pushes aside once: the button shows while inside, a click
// moves the object to its new place.
#pragma once
#include "content/schema.h"

namespace engine {
class Button;
}

class CrateChange : public engine::Component {
  GLOAM_COMPONENT(CrateChange, engine::Component)
 public:
  engine::Ref<engine::SceneObject> uiButton;
  engine::Ref<engine::SceneObject> objectToMove;
  engine::Vec3 newPosition{0, 0, 0};

  static void Describe(engine::Schema<CrateChange>& s);
  void OnStart() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  void OnButtonClick();
  bool used() const { return hasClicked; }

 private:
  bool hasClicked = false;
  bool isPlayerInside = false;
};
