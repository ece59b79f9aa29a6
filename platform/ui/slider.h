// Slider: a float between a minimum and a maximum, set by pressing or dragging along it (or by
// code). Every change of the value, by the user or by code, notifies the listeners registered
// at that moment; setting the value it already has notifies nobody.
#pragma once
#include "ui/selectable.h"

namespace engine {

class RectTransform;
class Text;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
template <>
struct EnumNames<SliderDirection> {
  static const std::vector<std::pair<const char*, SliderDirection>>& values();
};

class Slider : public Selectable {
  GLOAM_COMPONENT(Slider, Selectable)
 public:
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  SliderDirection direction = SliderDirection::LeftToRight;
  Event<float> onValueChanged;
  Ref<Text> valueText;
  float valueTextScale = 1;
  int valueTextDecimals = 0;
  std::string valueTextSuffix;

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
  // Places the fill and the handle for the current value and writes the value text.
  void UpdateVisuals();

 private:
  float Constrain(float v) const;
  void Set(float v, bool notify);
  void SetFromPointer(Vec2 screen);
  float minValue_ = 0;
  float maxValue_ = 1;
  bool wholeNumbers_ = false;
  float value_ = 0;
};

}  // namespace engine
