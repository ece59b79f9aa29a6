// Slider: value constraints, notification on change, pointer mapping, fill and handle anchors.
#include "ui/slider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ui/rect_transform.h"
#include "ui/text.h"

namespace engine {

// Keeps a number within its bounds and mirrors it in the fill, handle and text. Pointer input is
// mapped to a 0..1 fraction along the slider's axis, turned into a value, and sent through the
// same Set as values from code. Set constrains, compares, stores, redraws and only then notifies,
// so a listener that reads the slider gets the new state.
GLOAM_REGISTER(Slider)

const std::vector<std::pair<const char*, SliderDirection>>& EnumNames<SliderDirection>::values() {
  static const std::vector<std::pair<const char*, SliderDirection>> v{
      {"LeftToRight", SliderDirection::LeftToRight},
      {"RightToLeft", SliderDirection::RightToLeft},
      {"BottomToTop", SliderDirection::BottomToTop},
      {"TopToBottom", SliderDirection::TopToBottom}};
  return v;
}

void Slider::Describe(Schema<Slider>& s) {
  s.inherit<Selectable>();
  s.field("minValue", &Slider::minValue_).doc("lowest value (any, <= maxValue)");
  s.field("maxValue", &Slider::maxValue_).doc("highest value (any, >= minValue)");
  s.field("wholeNumbers", &Slider::wholeNumbers_).doc("round the value to integers");
  s.field("value", &Slider::value_).doc("the value (minValue..maxValue)");
  s.field("fillRect", &Slider::fillRect)
      .doc("the fill: its anchors are set to cover the part up to the value");
  s.field("handleRect", &Slider::handleRect).doc("the handle: its anchors are set to the value's position");
  s.field("direction", &Slider::direction).doc("the way the value grows");
  s.field("onValueChanged", &Slider::onValueChanged).doc("called with the new value after each change");
  s.field("valueText", &Slider::valueText).doc("shows the value as a number (none: not shown)");
  s.field("valueTextScale", &Slider::valueTextScale)
      .doc("the number shown is the value times this (100 shows 0..1 as a percentage)");
  s.field("valueTextDecimals", &Slider::valueTextDecimals).doc("digits after the point").min(0).max(4);
  s.field("valueTextSuffix", &Slider::valueTextSuffix).doc("written after the number (\" %\")");
}

float Slider::Constrain(float v) const {
  // std::clamp needs ordered bounds, and the two may be crossed while they are set one after the
  // other.
  const float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
  if (!std::isfinite(v)) v = lo;  // a NaN would stick and poison every listener
  v = std::clamp(v, lo, hi);
  if (wholeNumbers_) v = std::round(v);
  return v;
}

void Slider::Set(float v, bool notify) {
  v = Constrain(v);
  // Compared after constraining: at 10 in a 0..10 range, setting 12 becomes 10 again and notifies
  // nobody.
  if (v == value_) return;
  value_ = v;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) { Set(v, true); }

void Slider::SetValueWithoutNotify(float v) {
  Set(v, false);
  // Set returns early on an equal value, so this second call makes sure the visuals are rewritten
  // in that case too.
  UpdateVisuals();
}

void Slider::SetMinValue(float v) {
  if (v == minValue_) return;
  minValue_ = v;
  Set(value_, true);
  // The fraction moves even when the value does not: 5 in 0..10 sits at 0.5, but with the minimum
  // raised to 4 it sits at about 0.17.
  UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
  if (v == maxValue_) return;
  maxValue_ = v;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool w) {
  if (w == wholeNumbers_) return;
  wholeNumbers_ = w;
  Set(value_, true);
}

float Slider::normalizedValue() const {
  // Equal bounds leave no range to divide by, so the fraction reads 0.
  if (minValue_ == maxValue_) return 0;
  return InverseLerp(minValue_, maxValue_, value_);
}

// Brings a loaded value into range and draws it without notifying listeners.
void Slider::OnCreate() {
  value_ = Constrain(value_);
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  const float t = normalizedValue();
  const bool reverse =
      direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  const int axis =
      (direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft) ? 0
                                                                                               : 1;
  // The fill grows from the end where the value starts. At t = 0.25 a normal direction spans 0 to
  // 0.25, a reversed one 0.75 to 1.
  if (fillRect) {
    Vec2 lo{0, 0}, hi{1, 1};
    if (reverse)
      lo[axis] = 1 - t;
    else
      hi[axis] = t;
    fillRect->anchorMin = lo;
    fillRect->anchorMax = hi;
  }
  if (handleRect) {
    Vec2 lo{0, 0}, hi{1, 1};
    // Both anchors coincide on the slider's axis, so the handle's length there comes from its own
    // sizeDelta; across the axis it stretches with its parent.
    lo[axis] = hi[axis] = reverse ? 1 - t : t;
    handleRect->anchorMin = lo;
    handleRect->anchorMax = hi;
  }
  if (valueText) {
    char b[48];
    const double shown = static_cast<double>(value_) * valueTextScale;
    // -0 would read as a sign the player never chose.
    std::snprintf(b, sizeof b, "%.*f", std::clamp(valueTextDecimals, 0, 4), shown == 0 ? 0.0 : shown);
    valueText->text.assign(b);
    valueText->text += valueTextSuffix;
  }
}

// A pointer past either end clamps to that end, so dragging beyond the slider still reaches its
// limits. For RightToLeft, a touch 30 units into a 120-unit width gives 0.25, flipped to 0.75,
// which is 7.5 in a 0..10 range.
void Slider::SetFromPointer(Vec2 screen) {
  auto* rt = Get<RectTransform>();
  if (!rt || !rt->laidOut()) return;
  const Rect r = rt->rect();
  const Vec2 local = rt->ScreenToLocal(screen);
  const int axis =
      (direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft) ? 0
                                                                                               : 1;
  const float span = r.max[axis] - r.min[axis];
  if (span <= 0) return;
  float t = Clamp01((local[axis] - r.min[axis]) / span);
  if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom)
    t = 1 - t;
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEventData& e) {
  // The base call counts the press, which drives the pressed tint.
  Selectable::OnPointerDown(e);
  if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEventData& e) {
  if (IsInteractable()) SetFromPointer(e.position);
}

}  // namespace engine
