// Joystick maths: deflection over the background's radius, dead zone, axis options, snapping.
#include "ui/joystick.h"

#include <cmath>

#include "ui/rect_transform.h"

namespace engine {

// Turns a finger's position over the background into a deflection of at most length 1 and moves
// the handle to match. Pointer handling stores the unsnapped deflection in input_; the axis
// readers apply snapping on each call, so switching snapX or snapY takes effect without a new
// drag. Release and disable both zero input_ and recentre the handle.
GLOAM_REGISTER(Joystick)

const std::vector<std::pair<const char*, AxisOptions>>& EnumNames<AxisOptions>::values() {
  static const std::vector<std::pair<const char*, AxisOptions>> v{
      {"Both", AxisOptions::Both},
      {"Horizontal", AxisOptions::Horizontal},
      {"Vertical", AxisOptions::Vertical}};
  return v;
}

void Joystick::Describe(Schema<Joystick>& s) {
  s.field("handleRange", &Joystick::handleRange)
      .doc("handle travel as a fraction of the background's radius")
      .positive();
  s.field("deadZone", &Joystick::deadZone)
      .doc("deflections up to this fraction of the radius read as 0")
      .min(0)
      .max(1);
  s.field("axisOptions", &Joystick::axisOptions).doc("which axes are read");
  s.field("snapX", &Joystick::snapX).doc("horizontal value snaps to -1, 0 or 1");
  s.field("snapY", &Joystick::snapY).doc("vertical value snaps to -1, 0 or 1");
  s.field("background", &Joystick::background)
      .doc("the circle the finger moves in; none: this object's rectangle");
  s.field("handle", &Joystick::handle)
      .doc("the thumb, moved within the background (a child of it, anchored at its centre)");
}

// The unused axis is zeroed before the length is taken, so sideways motion neither passes the dead
// zone nor shortens the used axis. Offset (60, 80) over radius (50, 50) gives (1.2, 1.6), length
// 2, and returns (0.6, 0.8).
Vec2 Joystick::ComputeInput(Vec2 offset, Vec2 radius, float deadZone, AxisOptions axes) {
  if (radius.x <= 0 || radius.y <= 0) return {0, 0};
  Vec2 in = offset / radius;
  if (axes == AxisOptions::Horizontal) in.y = 0;
  if (axes == AxisOptions::Vertical) in.x = 0;
  const float m = glm::length(in);
  // Written as a negated comparison so that a NaN length also reads as no deflection.
  if (!(m > deadZone)) return {0, 0};
  if (m > 1) in /= m;
  return in;
}

float Joystick::Snap(float value, Vec2 input, AxisOptions axes, bool horizontal) {
  if (value == 0) return 0;
  if (axes == AxisOptions::Both) {
    // Angle from straight up: near the vertical the horizontal part snaps to 0 and vice versa.
    const float angle = Angle(Vec3(input, 0), Vec3(0, 1, 0));
    // Input (0.3, 0.9) lies about 18 degrees from straight up, so horizontal gives 0 while
    // vertical gives 1.
    if (horizontal) return (angle < 22.5f || angle > 157.5f) ? 0.0f : (value > 0 ? 1.0f : -1.0f);
    return (angle > 67.5f && angle < 112.5f) ? 0.0f : (value > 0 ? 1.0f : -1.0f);
  }
  return value > 0 ? 1.0f : -1.0f;
}

float Joystick::Horizontal() const {
  return snapX ? Snap(input_.x, input_, axisOptions, true) : input_.x;
}
float Joystick::Vertical() const {
  return snapY ? Snap(input_.y, input_, axisOptions, false) : input_.y;
}

RectTransform* Joystick::Background() const {
  if (background) return background.get();
  return Get<RectTransform>();
}

void Joystick::OnDrag(const PointerEventData& e) {
  RectTransform* bg = Background();
  // Before the first layout pass there is no rectangle to measure against, so input_ keeps its
  // value.
  if (!bg || !bg->laidOut()) return;
  const Rect r = bg->rect();
  const Vec2 radius = r.size() * 0.5f;
  const Vec2 offset = bg->ScreenToLocal(e.position) - r.center();
  input_ = ComputeInput(offset, radius, deadZone, axisOptions);
  if (handle) handle->anchoredPosition = input_ * radius * handleRange;
}

void Joystick::OnPointerUp(const PointerEventData&) {
  input_ = {0, 0};
  if (handle) handle->anchoredPosition = {0, 0};
}

void Joystick::OnDisable() { OnPointerUp({}); }

}  // namespace engine
