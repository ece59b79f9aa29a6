// What the navigation facility brings to a program: agents, the navigation world, the navmesh bake.
#pragma once

namespace engine {

// Registers what navigation builds on, then its own. Safe to call more than once.
void RegisterNavigation();

}  // namespace engine
