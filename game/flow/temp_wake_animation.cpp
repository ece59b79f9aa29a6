// TempWakeAnimation: the wait is the length of the state current right after the play request,
// in scaled time, so the pause panel holds it.
#include "game/flow/temp_wake_animation.h"

#include "animation/animator.h"
#include "core/log.h"

void TempWakeAnimation::Describe(engine::Schema<TempWakeAnimation>&) {}
GLOAM_REGISTER(TempWakeAnimation)

void TempWakeAnimation::OnStart() {
  auto* animator = Get<engine::Animator>();
  if (!animator) {
    engine::Log::Error("TempWakeAnimation on '" + object().path() + "' needs an Animator on the same object");
    return;
  }
  animator->Play("WakeUp");
  StartSequence(RemoveControllerAfterAnimation());
}

engine::Sequence TempWakeAnimation::RemoveControllerAfterAnimation() {
  const float length = Get<engine::Animator>()->GetCurrentStateLength();
  co_await engine::Seconds{length};
  if (auto* animator = Get<engine::Animator>()) animator->RemoveController();
}
