// Navmesh queries for game code.
#pragma once
#include <vector>

#include "core/math.h"

namespace engine {

class NavMesh {
 public:
  // The nearest point of the navmesh within maxDistance of `point` (over all areas); false when
  // there is none or no navmesh.
  static bool SamplePosition(const Vec3& point, float maxDistance, Vec3& nearest);

  // A one-shot path from `from` to `to` (both taken to their nearest mesh points) as straight
  // corners, the start first and the reachable end last: when `to` cannot be reached the path
  // ends as close to it as the mesh allows. `areaMask` picks the areas walked (bit n, area n).
  // Fills `corners` (cleared first) without allocating once it has grown; false and empty when
  // either end is off the mesh or there is no navmesh.
  static bool CalculatePath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners, int areaMask = -1);
};

}  // namespace engine
