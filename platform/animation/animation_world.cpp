// Per-frame stepping of animators; the scratch lists keep their capacity, so a steady frame
// allocates nothing.
#include "animation/animation_world.h"

namespace engine {

void RegisterAnimationWorld() {
  RegisterSubsystem({"animation", 700, [](Engine& e) -> std::unique_ptr<Subsystem> {
                       return std::make_unique<AnimationWorld>(e);
                     }});
}

AnimationWorld* AnimationWorld::Get() {
  return Engine::HasCurrent() ? Engine::Current().GetSubsystem<AnimationWorld>() : nullptr;
}

void AnimationWorld::OnFrameAdvance(float dt) {
  active_.clear();
  for (Component* c : engine_.AllOfKind(Animator::StaticKind()))
    if (c && !c->destroyRequested() && c->isActiveAndEnabled()) active_.emplace_back(static_cast<Animator*>(c));
  for (const Ref<Animator>& r : active_) {
    Animator* a = r.get();
    if (!a || a->destroyRequested() || !a->isActiveAndEnabled()) continue;
    events_.clear();
    a->Advance(dt, events_);
  }
}

}  // namespace engine
