// A simulated body: moves its object under gravity, velocity and collisions with solid colliders.
#pragma once
#include "content/schema.h"
#include "core/object.h"

// The body's shape is every solid collider on its object and its descendants (those without a
// rigid body of their own). Kinematic bodies follow their object and push dynamic ones.
namespace engine {

class PhysicsWorld;

class Rigidbody : public Component {
  GLOAM_COMPONENT(Rigidbody, Component)
 public:
  float mass = 1;
  float drag = 0;
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  bool freezeRotation = false;

  static void Describe(Schema<Rigidbody>& s);

  // Units per second. A velocity set while the object is inactive applies when it activates.
  Vec3 velocity() const;
  void SetVelocity(const Vec3& v);
  Vec3 angularVelocity() const;  // radians per second
  void SetAngularVelocity(const Vec3& w);
  void AddForce(const Vec3& force);      // newtons, for the next step
  void AddImpulse(const Vec3& impulse);  // immediate change of momentum
  bool isSleeping() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  int slot_ = -1;
  PhysicsWorld* world_ = nullptr;
  Vec3 pendingVelocity_{0, 0, 0};
  Vec3 pendingAngular_{0, 0, 0};
};

}  // namespace engine
