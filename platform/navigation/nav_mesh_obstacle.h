// A box that keeps agents out while it is active and enabled: a locked door, nailed boards. The
// bake gives its volume polygons of their own, so closing it shuts exactly that part of the mesh
// and opening it gives it back, without a re-bake.
#pragma once
#include "content/schema.h"
#include "core/object.h"

namespace engine {

class NavigationWorld;

class NavMeshObstacle : public Component {
  GLOAM_COMPONENT(NavMeshObstacle, Component)
 public:
  Vec3 center{0, 0, 0};
  Vec3 size{1, 1, 1};

  static void Describe(Schema<NavMeshObstacle>& s);

  // The box as a world transform of the unit cube (centred on the origin).
  Mat4 worldBox() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavigationWorld;
  NavigationWorld* world_ = nullptr;
  bool closed_ = false;  // its polygons are shut
};

}  // namespace engine
