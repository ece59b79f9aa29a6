// What the interface facility brings to a program: canvases, controls and the interface world.
#pragma once

namespace engine {

// Registers what the interface builds on, then its own. Safe to call more than once.
void RegisterUi();

}  // namespace engine
