// Navmesh queries for game code.
#pragma once
#include "core/math.h"

namespace engine {

class NavMesh {
 public:
  // The nearest point of the navmesh within maxDistance of `point` (over all areas); false when
  // there is none or no navmesh.
  static bool SamplePosition(const Vec3& point, float maxDistance, Vec3& nearest);
};

}  // namespace engine
