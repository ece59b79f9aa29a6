// Collider registration with the world and the shared fields.
#include "physics/collider.h"

#include "physics/physics_world.h"
#include "physics/rigidbody.h"

namespace engine {

// Publishes the shared collider fields and ties membership in the physics world to being enabled:
// OnEnable joins the current world, OnDisable leaves whichever one world_ recorded.
GLOAM_REGISTER_ABSTRACT(Collider)

void Collider::Describe(Schema<Collider>& s) {
  s.field("isTrigger", &Collider::isTrigger)
      .doc("a trigger volume reports bodies entering and leaving it and never blocks them");
  s.field("center", &Collider::center).doc("offset of the shape from the object's origin, in object units");
}

Rigidbody* Collider::attachedRigidbody() const {
  // Starts at the collider's own object, so a body there wins over a parent's; a disabled body is
  // passed over and the climb goes on.
  for (const Transform* t = &transform(); t; t = t->parent())
    for (auto& c : t->object().components())
      if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->isActiveAndEnabled()) return rb;
  return nullptr;
}

Vec3 Collider::worldCenter() const { return transform().TransformPoint(center); }

void Collider::OnEnable() {
  if (auto* w = PhysicsWorld::Get()) w->AddCollider(*this);
}

void Collider::OnDisable() {
  if (world_) world_->RemoveCollider(*this);
}

}  // namespace engine
