// The per-engine navigation world: the active scene's navmesh, its query object and the crowd
// that moves every NavMeshAgent in frame step 8.
#pragma once
#include <memory>
#include <vector>

#include "core/engine.h"
#include "navigation/nav_mesh_bake.h"

namespace engine {

class NavMeshAgent;
class NavMeshObstacle;

class NavigationWorld : public Subsystem {
 public:
  explicit NavigationWorld(Engine& engine);
  ~NavigationWorld() override;
  static NavigationWorld* Get();

  void OnSceneActivated(Scene& scene) override;
  void OnFrameAdvance(float dt) override;

  // Replaces the navmesh (agents re-join the new crowd). Null removes it.
  void SetNavMesh(std::shared_ptr<NavMeshData> data);
  // Bakes from the static objects of the active scene now (scenes built in code).
  bool BakeActiveScene(const NavMeshSettings& settings, std::string& error);
  const NavMeshData* navMesh() const { return data_.get(); }

  bool SamplePosition(const Vec3& point, float maxDistance, Vec3& nearest) const;
  // The corners of the shortest path from `from` to `to` (each snapped to the mesh within
  // `snap`), start and end included; false when either end is off the mesh or no path joins
  // them. A partial path (the end unreachable) is false too.
  bool FindPath(const Vec3& from, const Vec3& to, float snap, std::vector<Vec3>& corners) const;
  bool CalculatePath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners, int areaMask);

  // For the agent component.
  void AddAgent(NavMeshAgent& a);
  void RemoveAgent(NavMeshAgent& a);
  bool RequestDestination(NavMeshAgent& a);
  void ResetPath(NavMeshAgent& a);
  float RemainingDistance(const NavMeshAgent& a) const;
  Vec3 Velocity(const NavMeshAgent& a) const;
  bool Warp(NavMeshAgent& a, const Vec3& position);
  int agentCount() const { return static_cast<int>(agents_.size()); }

  // For the obstacle component: shuts its polygons while it is added.
  void AddObstacle(NavMeshObstacle& o);
  void RemoveObstacle(NavMeshObstacle& o);

  struct Impl;

 private:
  void Place(NavMeshAgent& a);
  void RebuildCrowd(int capacity);
  void ApplyParams(NavMeshAgent& a, bool force);
  void MarkObstacle(NavMeshObstacle& o, bool closed);
  std::unique_ptr<Impl> impl_;
  std::shared_ptr<NavMeshData> data_;
  std::vector<NavMeshAgent*> agents_;
  std::vector<NavMeshObstacle*> obstacles_;
};

// Adds the triangles of one object's shapes, in the world, to `geometry`: its colliders that are
// not triggers and what its renderers show. Whether it is static is the caller's question.
void AddStaticShapes(const SceneObject& object, NavGeometry& geometry);
// The same for every active static object of the scene, live or still being built, and the
// volume of every obstacle in it.
void AddStaticShapes(const Scene& scene, NavGeometry& geometry);

}  // namespace engine
