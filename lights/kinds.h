// What the light toolkit brings to a program: its kinds and its content check.
#pragma once

namespace Quorvel {

// Registers what the toolkit builds on, then its own. Safe to call more than once.
void RegisterLights();

}  // namespace Quorvel
