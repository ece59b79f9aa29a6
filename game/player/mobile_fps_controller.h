// MobileFPSController: walks the body with the on-screen joystick and turns it (yaw) and the
// camera (pitch) by smoothed finger drags on the look area.
#pragma once
#include "content/schema.h"
#include "input/input.h"

namespace engine {
class CharacterController;
class Joystick;
}  // namespace engine

class MobileFPSController : public engine::Component {
  GLOAM_COMPONENT(MobileFPSController, engine::Component)
 public:
  engine::Ref<engine::CharacterController> controller;
  float moveSpeed = 4.0f;
  float lookSmoothTime = 0.05f;
  engine::Ref<engine::Joystick> moveJoystick;
  engine::Ref<engine::Transform> cam;

  static void Describe(engine::Schema<MobileFPSController>& s);

  // Degrees per inch of drag per second: the live sensitivity, read on every use.
  float lookSpeed() const;

  // Bound to the look area's pointer down, drag and up; `position` in pixels, y up.
  void OnLookStart(engine::Vec2 position);
  void OnLookDrag(engine::Vec2 position);
  void OnLookEnd();

  void OnUpdate() override;

  // Read-outs for tests and the console.
  float targetPitch() const { return rotationX; }
  float pitch() const { return currentRotationX; }
  float targetYaw() const { return targetYRotation; }
  float yaw() const { return currentYRotation; }
  bool looking() const { return isLooking; }
  // Desktop: WASD or the arrow keys walk when the stick is idle; Tab captures the mouse, which
  // then looks without a button, and Escape lets it go. Touch works as before.
  bool mouseCaptured() const { return engine::Input::pointerLocked(); }

 private:
  void Move();
  engine::Vec2 KeyboardMove() const;
  void DesktopLook();
  void SmoothLook();

  float rotationX = 0;
  float currentRotationX = 0;
  float rotationXVelocity = 0;
  float targetYRotation = 0;
  float currentYRotation = 0;
  float rotationYVelocity = 0;
  engine::Vec2 lastPointerPosition{0, 0};
  engine::Vec2 currentDelta{0, 0};
  bool isLooking = false;
};
