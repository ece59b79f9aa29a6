// The obstacle component: fields, and opening and closing through the navigation world.
#include "navigation/nav_mesh_obstacle.h"

#include "navigation/navigation_world.h"

namespace engine {

GLOAM_REGISTER(NavMeshObstacle)

void NavMeshObstacle::Describe(Schema<NavMeshObstacle>& s) {
  s.field("center", &NavMeshObstacle::center).doc("middle of the box in the object's space").unit("units");
  s.field("size", &NavMeshObstacle::size).doc("extent of the box in the object's space").unit("units");
  s.state("closed", &NavMeshObstacle::closed_);
}

// The scale acts first, then the centre offset, then the object's own transform. With size 2 and
// center 1 on an axis, the cube's 0.5 face lands at 0.5 * 2 + 1 = 2 in the object's space.
Mat4 NavMeshObstacle::worldBox() const {
  return transform().localToWorld() * glm::translate(Mat4(1), center) * glm::scale(Mat4(1), size);
}

void NavMeshObstacle::OnEnable() {
  if (auto* w = NavigationWorld::Get()) w->AddObstacle(*this);
}

// The world sets world_ when it takes the obstacle in and clears it when it is destroyed, so this
// does nothing afterwards.
void NavMeshObstacle::OnDisable() {
  if (world_) world_->RemoveObstacle(*this);
}

}  // namespace engine
