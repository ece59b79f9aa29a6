// ClosePage: on a reading panel's close button; bind its click to ClosePage.ClosePageUI.
#pragma once
#include "content/schema.h"

class ClosePage : public engine::Component {
  GLOAM_COMPONENT(ClosePage, engine::Component)
 public:
  engine::Ref<engine::SceneObject> pageUI;

  static void Describe(engine::Schema<ClosePage>& s);
  void ClosePageUI();
};
