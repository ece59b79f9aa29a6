// Button: clicks when a press that began on it is released on it.
#pragma once
#include "ui/selectable.h"

namespace engine {

class Button : public Selectable {
  GLOAM_COMPONENT(Button, Selectable)
 public:
  Event<> onClick;

  static void Describe(Schema<Button>& s);
  void OnPointerClick(const PointerEventData&) override;
};

}  // namespace engine
