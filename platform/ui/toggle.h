// Toggle: an on/off switch; a click flips it. Changes (by click or by code) notify.
#pragma once
#include "ui/selectable.h"

namespace engine {

class Toggle : public Selectable {
  GLOAM_COMPONENT(Toggle, Selectable)
 public:
  Ref<Graphic> graphic;
  Event<bool> onValueChanged;

  static void Describe(Schema<Toggle>& s);

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on);  // notifies when it changes
  void SetIsOnWithoutNotify(bool on);
  void OnCreate() override { UpdateGraphic(); }
  void OnPointerClick(const PointerEventData&) override;

 private:
  void UpdateGraphic();
  bool isOn_ = true;
};

}  // namespace engine
