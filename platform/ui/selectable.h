// Selectable: the base of controls a user presses (button, slider, toggle, dropdown): the
// interactable switch, the pressed/disabled tint of the target graphic.
#pragma once
#include "content/events.h"
#include "ui/graphic.h"
#include "ui/pointer.h"

namespace engine {

class Selectable : public Component, public PointerHandler {
  GLOAM_COMPONENT(Selectable, Component)
 public:
  bool interactable = true;
  Ref<Graphic> targetGraphic;
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  static void Describe(Schema<Selectable>& s);

  // Interactable here and in every enclosing group.
  bool IsInteractable() const { return interactable && groupInteractable_; }
  bool pressed() const { return pressCount_ > 0; }
  // The tint the target graphic is drawn with now.
  Color CurrentTint() const;
  Graphic* ResolvedTarget() const;

  void OnPointerDown(const PointerEventData&) override;
  void OnPointerUp(const PointerEventData&) override;
  void OnDisable() override { pressCount_ = 0; }

 private:
  friend class UiWorld;
  bool groupInteractable_ = true;
  int pressCount_ = 0;  // pointers holding it down
};

}  // namespace engine
