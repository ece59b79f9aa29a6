// The navmesh bake while a scene loads: from its objects once they are built, before they go live.
#include <algorithm>
#include <utility>

#include "content/loader.h"
#include "content/record_names.h"
#include "core/scene.h"
#include "navigation/nav_mesh_bake.h"
#include "navigation/nav_mesh_obstacle.h"
#include "navigation/navigation_world.h"
#include "physics/collider.h"
#include "physics/mesh_collider.h"

namespace engine {

namespace {

Mat4 AxisFor(int direction) {
  if (direction == 0) return glm::mat4_cast(Euler(0, 0, 90));
  if (direction == 2) return glm::mat4_cast(Euler(90, 0, 0));
  return Mat4(1);
}

// Objects not yet live have no hierarchy state of their own; their flags decide.
void CollectStatic(const SceneObject& o, NavGeometry& geo) {
  if (!o.activeSelf()) return;
  if (o.isStatic()) AddStaticShapes(o, geo);
  for (const Transform* child : o.transform().children()) CollectStatic(child->object(), geo);
}

// Every obstacle, open or shut now: its volume needs polygons of its own either way.
void CollectObstacles(const SceneObject& o, NavGeometry& geo) {
  for (auto& c : o.components())
    if (auto* obstacle = dynamic_cast<const NavMeshObstacle*>(c.get()); obstacle && !c->destroyRequested())
      geo.AddVolume(obstacle->worldBox());
  for (const Transform* child : o.transform().children()) CollectObstacles(child->object(), geo);
}

}  // namespace

void AddStaticShapes(const SceneObject& o, NavGeometry& geo) {
  const Mat4 world = o.transform().localToWorld();
  for (auto& c : o.components()) {
    if (c->destroyRequested()) continue;
    if (auto* source = dynamic_cast<const TriangleSource*>(c.get())) {
      if (const TriangleMesh* m = source->ShownTriangles()) geo.Add(*m, world);
      continue;
    }
    auto* collider = dynamic_cast<const Collider*>(c.get());
    if (!collider || collider->isTrigger || collider->isCharacter() || !collider->enabled()) continue;
    const Collider::ShapeDesc d = collider->Shape();
    const Mat4 m = world * glm::translate(Mat4(1), collider->center);
    switch (d.type) {
      case Collider::ShapeDesc::Type::Box: geo.AddBox(d.size, m); break;
      case Collider::ShapeDesc::Type::Sphere:
        geo.Add(*PrimitiveMesh("sphere"), m * glm::scale(Mat4(1), Vec3(2 * d.radius)));
        break;
      case Collider::ShapeDesc::Type::Capsule: {
        // The unit capsule is 2 tall with radius 0.5; stretching it keeps the ends round enough.
        const float h = std::max(d.height, 2 * d.radius);
        geo.Add(*PrimitiveMesh("capsule"),
                m * AxisFor(d.direction) * glm::scale(Mat4(1), Vec3(2 * d.radius, h / 2, 2 * d.radius)));
        break;
      }
      case Collider::ShapeDesc::Type::Mesh: {
        // A collider on the renderer's triangles adds nothing the renderer has not.
        auto* mc = dynamic_cast<const MeshCollider*>(collider);
        if (d.mesh && !(mc && mc->UsesShownTriangles())) geo.Add(*d.mesh, m);
        break;
      }
    }
  }
}

void AddStaticShapes(const Scene& scene, NavGeometry& geo) {
  for (const SceneObject* root : scene.roots()) CollectStatic(*root, geo), CollectObstacles(*root, geo);
}

void RegisterNavMeshSection() {
  NameRecord<NavMeshSettings>("NavMeshSettings");
  RegisterSceneSection({"navmesh", [](const Node& section, Scene& scene, LoadContext& ctx) {
    // Messages name the section as they would a component: "navmesh.tileSize: ...".
    const std::string component = std::exchange(ctx.component, "navmesh");
    NavMeshSettings settings;
    if (section.IsMap()) ReadFields(RecordSchemaOf<NavMeshSettings>(), &settings, section, ctx, "navmesh");
    if (!section.IsMap() && !section.IsNull()) ctx.Error(section, "expected a map of settings");
    // A scene refused anyway needs no navmesh.
    if (!ctx.failed()) {
      NavGeometry geo;
      AddStaticShapes(scene, geo);
      std::string error;
      bool refused = false;
      auto data = BakeNavMesh(geo, settings, error, &refused);
      if (refused) ctx.Error(section, error);
      else if (!data) ctx.Warning(section, error + "; agents will not move");
      else scene.extras.emplace_back("navmesh", std::move(data));
    }
    ctx.component = component;
  }});
}

}  // namespace engine
