// What the animation facility brings to a program: the animator and the animation world.
#pragma once

namespace engine {

// Registers what animation builds on, then its own. Safe to call more than once.
void RegisterAnimation();

}  // namespace engine
