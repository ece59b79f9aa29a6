// MobileFPSController: move first (with the previous frame's heading), then smooth the look.
#include "game/player/mobile_fps_controller.h"

#include <cmath>

#include "core/time.h"
#include "game/display/player_options.h"
#include "game/player/settings_manager.h"
#include "input/input.h"
#include "physics/character_controller.h"
#include "ui/joystick.h"

using namespace engine;

void MobileFPSController::Describe(Schema<MobileFPSController>& s) {
  s.field("controller", &MobileFPSController::controller)
      .doc("the body's character controller, moved by velocity")
      .required();
  s.field("moveSpeed", &MobileFPSController::moveSpeed)
      .doc("walking speed at full joystick deflection")
      .min(0)
      .unit("units/s");
  s.field("lookSmoothTime", &MobileFPSController::lookSmoothTime)
      .doc("smooth time of both look axes")
      .min(0)
      .unit("s");
  s.field("moveJoystick", &MobileFPSController::moveJoystick)
      .doc("the joystick that drives walking")
      .required();
  s.field("cam", &MobileFPSController::cam).doc("the camera, tilted by the pitch").required();
  s.op("OnLookStart", &MobileFPSController::OnLookStart);
  s.op("OnLookDrag", &MobileFPSController::OnLookDrag);
  s.op("OnLookEnd", &MobileFPSController::OnLookEnd);
}
GLOAM_REGISTER(MobileFPSController)

float MobileFPSController::lookSpeed() const { return SettingsManager::CurrentSensitivity(); }

void MobileFPSController::OnLookStart(Vec2 position) {
  // Without this, the first drag would be measured from where the previous touch ended and the
  // view would jump.
  lastPointerPosition = position;
  isLooking = true;
}

void MobileFPSController::OnLookDrag(Vec2 position) {
  // Screen::dpi() never reports 0: the input facility substitutes its documented fallback.
  const float dpi = Screen::dpi();
  // Dividing by dpi makes a drag turn equally far on any screen density: 40 pixels at 160 dpi are
  // 0.25 inch.
  currentDelta = (position - lastPointerPosition) / dpi;
  lastPointerPosition = position;
}

void MobileFPSController::OnLookEnd() {
  isLooking = false;
  currentDelta = {0, 0};
}

void MobileFPSController::OnUpdate() {
  Move();
  DesktopLook();
  if (isLooking) {
    SmoothLook();
    // A finger held still may send no new drag, and the old delta would keep turning the view.
    currentDelta = {0, 0};
  }
}

// Opposite keys cancel out; W with D gives (1, 1), which is scaled to about (0.71, 0.71).
Vec2 MobileFPSController::KeyboardMove() const {
  const auto held = [](Key a, Key b) { return Input::GetKey(a) || Input::GetKey(b) ? 1.0f : 0.0f; };
  Vec2 k{held(Key::D, Key::RightArrow) - held(Key::A, Key::LeftArrow),
         held(Key::W, Key::UpArrow) - held(Key::S, Key::DownArrow)};
  const float len = glm::length(k);
  return len > 1 ? k / len : k;  // diagonals no faster than the stick at full tilt
}

void MobileFPSController::DesktopLook() {
  if (Input::GetKeyDown(Key::Tab)) Input::SetPointerLocked(true);
  if (Input::GetKeyDown(Key::Escape)) Input::SetPointerLocked(false);
  if (!Input::pointerLocked() || isLooking) return;  // a finger on the look area wins
  // The mouse axes are pixels x 0.1; back to pixels, then inches like a drag.
  const Vec2 pixels = Vec2{Input::GetAxis("Mouse X"), Input::GetAxis("Mouse Y")} / Input::kMouseAxisScale;
  currentDelta = pixels / Screen::dpi();
  // Runs even when the mouse is still, so the smoothed angles go on settling towards their
  // targets.
  SmoothLook();
  currentDelta = {0, 0};
}

void MobileFPSController::Move() {
  float h = moveJoystick->Horizontal();
  float v = moveJoystick->Vertical();
  if (h == 0 && v == 0) {
    const Vec2 k = KeyboardMove();
    h = k.x;
    v = k.y;
  }
  const Vec3 velocity = (transform().right() * h + transform().forward() * v) * moveSpeed;
  controller->SimpleMove(velocity);
}

void MobileFPSController::SmoothLook() {
  // Invert look turns the vertical sense round for drags and the mouse alike.
  const float dy = PlayerOptions::Get(PlayerSwitch::InvertLook) ? -currentDelta.y : currentDelta.y;
  rotationX = Clamp(rotationX - dy * lookSpeed() * Time::delta(), -80.0f, 80.0f);
  currentRotationX = SmoothDamp(currentRotationX, rotationX, rotationXVelocity, lookSmoothTime, Time::delta());
  cam->SetLocalRotation(Euler(currentRotationX, 0, 0));

  // A huge stored sensitivity can carry the target past the float range, and from there on
  // inf - inf turns the body's heading into NaN: such a step is not taken.
  if (const float target = targetYRotation + currentDelta.x * lookSpeed() * Time::delta(); std::isfinite(target))
    targetYRotation = target;
  const float d = targetYRotation - currentYRotation;
  float r = Clamp(d - std::floor(d / 360.0f) * 360.0f, 0.0f, 360.0f);
  if (r > 180.0f) r -= 360.0f;
  currentYRotation =
      SmoothDamp(currentYRotation, currentYRotation + r, rotationYVelocity, lookSmoothTime, Time::delta());
  transform().SetRotation(Euler(0, currentYRotation, 0));
}
