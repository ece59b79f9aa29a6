// The per-engine physics world (Bullet behind it): colliders, rigid bodies, character sweeps,
// queries, and the touch notifications delivered after each physics step.
#pragma once
#include <memory>
#include <vector>

#include "core/engine.h"
#include "physics/physics.h"

namespace engine {

class Collider;
class Rigidbody;

class PhysicsWorld : public Subsystem {
 public:
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;
  // The current engine's world; null when there is no engine.
  static PhysicsWorld* Get();

  void OnPhysicsStep(float dt) override;
  void OnSceneUnloading(Scene& scene) override;
  void OnSceneActivated(Scene& scene) override;

  // Components register themselves while enabled.
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void AddBody(Rigidbody& rb);
  void RemoveBody(Rigidbody& rb);

  // Rigid body state (the component forwards here).
  Vec3 BodyVelocity(const Rigidbody& rb, bool angular) const;
  void SetBodyVelocity(Rigidbody& rb, const Vec3& v, bool angular);
  void ApplyToBody(Rigidbody& rb, const Vec3& v, bool impulse);
  bool BodySleeping(const Rigidbody& rb) const;

  // Character support: sweeps the collider's convex shape from one centre to another against
  // solid colliders outside its own object; false when nothing is in the way.
  struct SweepHit {
    float fraction = 1;
    Vec3 normal{0, 0, 0};
    Vec3 point{0, 0, 0};
  };
  bool Sweep(const Collider& self, const Vec3& from, const Vec3& to, SweepHit& hit) const;
  // The smallest push that moves the collider (centred at `center`) out of solid colliders.
  Vec3 Depenetration(const Collider& self, const Vec3& center) const;
  // One move's queries: what lies within `reach` of the collider is gathered once and serves
  // the depenetration and sweeps that stay inside it, until ForgetNearby.
  void GatherNearby(const Collider& self, float reach);
  void ForgetNearby();
  // Moves the collider's world shape to its object's current placement now.
  void Place(Collider& c);

  bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
               LayerMask mask, QueryTriggers triggers);
  int OverlapSphere(const Vec3& center, float radius, std::vector<Collider*>& out, LayerMask mask,
                    QueryTriggers triggers);
  void SyncTransforms();
  LayerMask defaultLayers() const { return defaultLayers_; }

  // Counts for tests and benchmarks.
  int colliderCount() const;
  int touchingPairCount() const;
  // Shape pairs the last step's narrow phase measured, and those it left for later (over its cap).
  int measuredPairCount() const;
  int deferredPairCount() const;
  // Broadphase searches waiting for a later step (over their cap, in a pile).
  int waitingSearchCount() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  LayerMask defaultLayers_ = LayerMask::All();
};

}  // namespace engine
