// Rigid body component: fields, and state forwarded to the world.
#include "physics/rigidbody.h"

#include "physics/physics_world.h"

namespace engine {

// Keeps a body's settings and passes velocity, force and sleep calls on to its physics world.
// Enabling asks the current world, if there is one, to add the body; later calls go through
// world_, which no method here assigns. While world_ is null, velocities are held in the pending
// fields and forces have no effect.
GLOAM_REGISTER(Rigidbody)

void Rigidbody::Describe(Schema<Rigidbody>& s) {
  s.field("mass", &Rigidbody::mass).doc("kilograms, > 0");
  s.field("drag", &Rigidbody::drag).doc("fraction of linear velocity lost per second, 0..1");
  s.field("angularDrag", &Rigidbody::angularDrag).doc("fraction of angular velocity lost per second, 0..1");
  s.field("useGravity", &Rigidbody::useGravity).doc("falls under Physics::gravity");
  s.field("isKinematic", &Rigidbody::isKinematic).doc("follows its object instead of being simulated");
  s.field("freezeRotation", &Rigidbody::freezeRotation).doc("never rotates from collisions");
}

void Rigidbody::OnEnable() {
  if (auto* w = PhysicsWorld::Get()) w->AddBody(*this);
}
void Rigidbody::OnDisable() {
  // Goes through world_ rather than PhysicsWorld::Get(), so a body that has no world is simply
  // skipped.
  if (world_) world_->RemoveBody(*this);
}

Vec3 Rigidbody::velocity() const {
  return world_ ? world_->BodyVelocity(*this, false) : pendingVelocity_;
}
void Rigidbody::SetVelocity(const Vec3& v) {
  pendingVelocity_ = v;
  if (world_) world_->SetBodyVelocity(*this, v, false);
}
Vec3 Rigidbody::angularVelocity() const {
  return world_ ? world_->BodyVelocity(*this, true) : pendingAngular_;
}
void Rigidbody::SetAngularVelocity(const Vec3& v) {
  pendingAngular_ = v;
  if (world_) world_->SetBodyVelocity(*this, v, true);
}
void Rigidbody::AddForce(const Vec3& f) {
  // The last argument picks a force (false) or an impulse (true).
  if (world_) world_->ApplyToBody(*this, f, false);
}
void Rigidbody::AddImpulse(const Vec3& i) {
  if (world_) world_->ApplyToBody(*this, i, true);
}
bool Rigidbody::isSleeping() const {
  return world_ && world_->BodySleeping(*this);
}

}  // namespace engine
