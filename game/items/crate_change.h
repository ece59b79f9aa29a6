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
  /// the on-screen button's object; its button is looked up on it
  engine::Ref<engine::SceneObject> uiButton;
  /// the object that is moved
  engine::Ref<engine::SceneObject> objectToMove;
  /// world position the object is moved to
  engine::Vec3 newPosition{0, 0, 0};

  static void Describe(engine::Schema<CrateChange>& s);
  void OnStart() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  void OnButtonClick();
  bool used() const { return hasClicked; }

 private:
  /// the crate was used (it acts once)
  bool hasClicked = false;
  /// the player is in the zone
  bool isPlayerInside = false;
};
