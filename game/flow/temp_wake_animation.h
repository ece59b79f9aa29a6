// TempWakeAnimation: plays the object's "WakeUp" state, then removes the animation controller so
// the animation no longer drives the object.
#pragma once
#include "content/schema.h"

class TempWakeAnimation : public engine::Component {
  GLOAM_COMPONENT(TempWakeAnimation, engine::Component)
 public:
  static void Describe(engine::Schema<TempWakeAnimation>& s);
  void OnStart() override;

 private:
  engine::Sequence RemoveControllerAfterAnimation();
};
