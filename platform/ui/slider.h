// Slider: a float between a minimum and a maximum, set by pressing or dragging along it (or by
// code). Every change of the value, by the user or by code, notifies the listeners registered
// at that moment; setting the value it already has notifies nobody.
#pragma once
#include "ui/selectable.h"

namespace engine {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
template <>
struct EnumNames<SliderDirection> {
  static const std::vector<std::pair<const char*, SliderDirection>>& values();
};

class Slider : public Selectable {
  GLOAM_COMPONENT(Slider, Selectable)
 public:
  /// the fill: its anchors are set to cover the part up to the value
  Ref<RectTransform> fillRect;
  /// the handle: its anchors are set to the value's position
  Ref<RectTransform> handleRect;
  /// the way the value grows
  SliderDirection direction = SliderDirection::LeftToRight;
  /// called with the new value after each change
  Event<float> onValueChanged;

  static void Describe(Schema<Slider>& s);

  float value() const { return value_; }
  void SetValue(float v);  // clamps (and rounds with whole numbers); notifies on change
  void SetValueWithoutNotify(float v);
  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }
  void SetMinValue(float v);  // the value is re-clamped; a change notifies
  void SetMaxValue(float v);
  bool wholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool w);
  float normalizedValue() const;
  void SetNormalizedValue(float t) { SetValue(LerpUnclamped(minValue_, maxValue_, t)); }

  void OnCreate() override;
  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  // Places the fill and the handle for the current value.
  void UpdateVisuals();

 private:
  float Constrain(float v) const;
  void Set(float v, bool notify);
  void SetFromPointer(Vec2 screen);
  /// lowest value [any, <= maxValue]
  float minValue_ = 0;
  /// highest value [any, >= minValue]
  float maxValue_ = 1;
  /// round the value to integers
  bool wholeNumbers_ = false;
  /// the value [minValue..maxValue]
  float value_ = 0;
};

}  // namespace engine
