// PlayerLook: mouse look for desktop play. Turns the body about its up axis and tilts the camera
// (and the glasses) within ±90°; Escape freezes and unfreezes the look, the pointer stays locked.
#pragma once
#include "content/schema.h"

class PlayerLook : public engine::Component {
  GLOAM_COMPONENT(PlayerLook, engine::Component)
 public:
  /// degrees per unit of mouse axis per second of frame time
  float Sensitivity = 100;
  /// the player's body, turned about its up axis
  engine::Ref<engine::Transform> Player;
  /// a second head-mounted object that follows the pitch
  engine::Ref<engine::Transform> PlayerGlasses;

  static void Describe(engine::Schema<PlayerLook>& s);
  void OnStart() override;
  void OnUpdate() override;

  float pitch() const { return xRot; }
  bool active() const { return Active; }

 private:
  /// the camera's pitch [degrees]
  float xRot = 0;
  /// looking follows the drags
  bool Active = true;
};
