// The animation facility's kinds and world.
#include "animation/kinds.h"

#include "animation/animator.h"
#include "content/kinds.h"

namespace engine {

void RegisterAnimationWorld();

void RegisterAnimation() {
  RegisterContent();
  RegisterAnimationWorld();
  Kinds::Add<Animator>();
}

}  // namespace engine
