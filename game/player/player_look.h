// PlayerLook: mouse look for desktop play. Turns the body about its up axis and tilts the camera
// (and the glasses) within ±90°; Escape freezes and unfreezes the look, the pointer stays locked.
#pragma once
#include "content/schema.h"

class PlayerLook : public engine::Component {
  GLOAM_COMPONENT(PlayerLook, engine::Component)
 public:
  float Sensitivity = 100;
  engine::Ref<engine::Transform> Player;
  engine::Ref<engine::Transform> PlayerGlasses;

  static void Describe(engine::Schema<PlayerLook>& s);
  void OnStart() override;
  void OnUpdate() override;

  float pitch() const { return xRot; }
  bool active() const { return Active; }

 private:
  float xRot = 0;
  bool Active = true;
};
