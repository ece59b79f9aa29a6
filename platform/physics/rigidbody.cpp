// Rigid body component: fields, and state forwarded to the world.
#include "physics/rigidbody.h"

#include "physics/physics_world.h"

namespace engine {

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
  if (auto* w = PhysicsWorld::Get()) w->RemoveBody(*this);
}

Vec3 Rigidbody::velocity() const {
  auto* w = PhysicsWorld::Get();
  return w ? w->BodyVelocity(*this, false) : pendingVelocity_;
}
void Rigidbody::SetVelocity(const Vec3& v) {
  pendingVelocity_ = v;
  if (auto* w = PhysicsWorld::Get()) w->SetBodyVelocity(*this, v, false);
}
Vec3 Rigidbody::angularVelocity() const {
  auto* w = PhysicsWorld::Get();
  return w ? w->BodyVelocity(*this, true) : pendingAngular_;
}
void Rigidbody::SetAngularVelocity(const Vec3& v) {
  pendingAngular_ = v;
  if (auto* w = PhysicsWorld::Get()) w->SetBodyVelocity(*this, v, true);
}
void Rigidbody::AddForce(const Vec3& f) {
  if (auto* w = PhysicsWorld::Get()) w->ApplyToBody(*this, f, false);
}
void Rigidbody::AddImpulse(const Vec3& i) {
  if (auto* w = PhysicsWorld::Get()) w->ApplyToBody(*this, i, true);
}
bool Rigidbody::isSleeping() const {
  auto* w = PhysicsWorld::Get();
  return w && w->BodySleeping(*this);
}

}  // namespace engine
