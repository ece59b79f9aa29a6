// What the input facility brings to a program: the input world.
#pragma once

namespace engine {

// Registers core and the input world. Safe to call more than once.
void RegisterInput();

}  // namespace engine
