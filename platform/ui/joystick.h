// Joystick: an on-screen thumb stick. While a finger holds it, the handle follows the finger
// within the background's circle and Horizontal/Vertical read -1..1; released, both read 0.
#pragma once
#include "content/schema.h"
#include "ui/pointer.h"

namespace engine {

class RectTransform;

enum class AxisOptions { Both, Horizontal, Vertical };
template <>
struct EnumNames<AxisOptions> {
  static const std::vector<std::pair<const char*, AxisOptions>>& values();
};

class Joystick : public Component, public PointerHandler {
  GLOAM_COMPONENT(Joystick, Component)
 public:
  float handleRange = 1;
  float deadZone = 0;
  AxisOptions axisOptions = AxisOptions::Both;
  bool snapX = false;
  bool snapY = false;
  Ref<RectTransform> background;
  Ref<RectTransform> handle;

  static void Describe(Schema<Joystick>& s);

  float Horizontal() const;
  float Vertical() const;
  Vec2 Direction() const { return {Horizontal(), Vertical()}; }
  // Raw deflection after the dead zone and axis options, before snapping.
  Vec2 rawInput() const { return input_; }

  void OnPointerDown(const PointerEventData& e) override { OnDrag(e); }
  void OnDrag(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnDisable() override;

  // The maths, separate for tests: deflection `offset` over `radius` -> input.
  static Vec2 ComputeInput(Vec2 offset, Vec2 radius, float deadZone, AxisOptions axes);
  static float Snap(float value, Vec2 input, AxisOptions axes, bool horizontal);

 private:
  RectTransform* Background() const;
  Vec2 input_{0, 0};
};

}  // namespace engine
