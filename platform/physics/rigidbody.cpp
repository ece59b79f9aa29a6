// Rigid body component: fields, and state forwarded to the world.
#include "physics/rigidbody.h"

#include "physics/physics_world.h"

namespace engine {

// Passes a body's state to the physics world while `world_` is set and falls back on local copies
// while it is null. Enabling registers with the current engine's world. Without a world,
// velocities are kept as pending values, whereas forces and impulses are dropped and the body
// reports that it is awake.
GLOAM_REGISTER(Rigidbody)

void Rigidbody::Describe(Schema<Rigidbody>& s) {
  s.field("mass", &Rigidbody::mass);
  s.field("drag", &Rigidbody::drag);
  s.field("angularDrag", &Rigidbody::angularDrag);
  s.field("useGravity", &Rigidbody::useGravity);
  s.field("isKinematic", &Rigidbody::isKinematic);
  s.field("freezeRotation", &Rigidbody::freezeRotation);
}

void Rigidbody::OnEnable() {
  if (auto* w = PhysicsWorld::Get()) w->AddBody(*this);
}
void Rigidbody::OnDisable() {
  // Goes through the stored world, as the current engine may differ from the one at enabling.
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
  if (world_) world_->ApplyToBody(*this, f, false);
}
void Rigidbody::AddImpulse(const Vec3& i) {
  if (world_) world_->ApplyToBody(*this, i, true);
}
bool Rigidbody::isSleeping() const {
  return world_ && world_->BodySleeping(*this);
}

}  // namespace engine
