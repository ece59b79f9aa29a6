// ApplicationManager: Quit, bound to a button's click in content.
#pragma once
#include "content/schema.h"

class ApplicationManager : public engine::Component {
  GLOAM_COMPONENT(ApplicationManager, engine::Component)
 public:
  static void Describe(engine::Schema<ApplicationManager>& s);
  void Quit();
};
