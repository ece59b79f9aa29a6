// An agent walking the navmesh with the scene's crowd: give it a destination and it plans, keeps
// apart from other agents and moves its object (feet on the mesh) once per frame.
#pragma once
#include <limits>

#include "content/schema.h"
#include "core/object.h"

namespace engine {

class NavigationWorld;

class NavMeshAgent : public Component {
  GLOAM_COMPONENT(NavMeshAgent, Component)
 public:
  float speed = 3.5f;
  float acceleration = 8;
  float angularSpeed = 120;
  float stoppingDistance = 0;
  bool updateRotation = true;
  float radius = 0.5f;
  float height = 2;
  float baseOffset = 0;
  bool isStopped = false;

  static void Describe(Schema<NavMeshAgent>& s);

  // False when the point is nowhere near the navmesh, or there is none (the current path is kept).
  bool SetDestination(const Vec3& target);
  // Drops the path and halts.
  void ResetPath();
  // Along the current path to its end; infinity while no path is known (none set, pending, reset).
  float remainingDistance() const;
  // True from a new destination until its path exists.
  bool pathPending() const { return pending_; }
  bool hasPath() const { return hasPath_; }
  const Vec3& destination() const { return destination_; }
  // Units per second.
  Vec3 velocity() const;
  bool isOnNavMesh() const { return crowdIndex_ >= 0; }
  // Moves the agent (and its object) to a point on the mesh at once; false off the mesh.
  bool Warp(const Vec3& position);

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavigationWorld;
  NavigationWorld* world_ = nullptr;  // the world it joined
  int crowdIndex_ = -1;
  bool registered_ = false;
  bool pending_ = false;
  bool hasPath_ = false;
  bool hasDestination_ = false;
  bool requestQueued_ = false;  // destination to hand to the crowd once the agent is on it
  bool arrived_ = false;
  bool haltApplied_ = false;
  bool warnedOffMesh_ = false;
  Vec3 destination_{0, 0, 0};
  Vec3 lastWritten_{0, 0, 0};
  float appliedSpeed_ = -1, appliedAccel_ = -1, appliedRadius_ = -1, appliedHeight_ = -1;
};

}  // namespace engine
