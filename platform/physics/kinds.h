// What the physics facility brings to a program: colliders, bodies and the physics world.
#pragma once

namespace engine {

// Registers what physics builds on, then its own. Safe to call more than once.
void RegisterPhysics();

}  // namespace engine
