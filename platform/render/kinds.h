// What the render facility brings to a program: its kinds, the render world, the `render:` section.
#pragma once

namespace engine {

// Registers what render builds on, then its own. Safe to call more than once.
void RegisterRender();

}  // namespace engine
