// The animation world: advances every active Animator by the frame's scaled delta in the frame's
// agents-and-animation step, then fires the clip events they passed.
#pragma once
#include <vector>

#include "animation/animator.h"
#include "core/engine.h"

namespace engine {

class AnimationWorld : public Subsystem {
 public:
  explicit AnimationWorld(Engine& engine) : engine_(engine) {}
  static AnimationWorld* Get();  // of the current engine; null without one
  void OnFrameAdvance(float dt) override;

 private:
  Engine& engine_;
  std::vector<Ref<Animator>> active_;     // this frame's animators (events may add or remove some)
  std::vector<const ClipEvent*> events_;  // reused every frame
};

}  // namespace engine
