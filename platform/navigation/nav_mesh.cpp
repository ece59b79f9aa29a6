// Navmesh queries for game code, answered by the current engine's navigation world.
#include "navigation/nav_mesh.h"

#include "navigation/navigation_world.h"

namespace engine {

bool NavMesh::SamplePosition(const Vec3& point, float maxDistance, Vec3& nearest) {
  auto* w = NavigationWorld::Get();
  return w && w->SamplePosition(point, maxDistance, nearest);
}

bool NavMesh::CalculatePath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners, int areaMask) {
  auto* w = NavigationWorld::Get();
  if (!w) return corners.clear(), false;
  return w->CalculatePath(from, to, corners, areaMask);
}

}  // namespace engine
