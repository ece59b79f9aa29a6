// The navigation facility's kinds, world and `navmesh:` section.
#include "navigation/kinds.h"

#include "content/kinds.h"
#include "navigation/nav_mesh_agent.h"
#include "navigation/nav_mesh_obstacle.h"
#include "physics/kinds.h"

namespace engine {

void RegisterNavigationWorld();
void RegisterNavMeshSection();

void RegisterNavigation() {
  RegisterContent();
  RegisterPhysics();
  RegisterNavigationWorld();
  RegisterNavMeshSection();
  Kinds::Add<NavMeshAgent>();
  Kinds::Add<NavMeshObstacle>();
}

}  // namespace engine
