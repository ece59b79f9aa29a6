// Capsule collider fields.
#include "physics/capsule_collider.h"

namespace engine {

// Describes the capsule's fields on top of Collider's and copies them unchanged into a ShapeDesc.
GLOAM_REGISTER(CapsuleCollider)

void CapsuleCollider::Describe(Schema<CapsuleCollider>& s) {
  s.inherit<Collider>();
  s.field("radius", &CapsuleCollider::radius).doc("object units");
  s.field("height", &CapsuleCollider::height).doc("end to end, object units");
  s.field("direction", &CapsuleCollider::direction).doc("axis: 0 x, 1 y, 2 z");
}

Collider::ShapeDesc CapsuleCollider::Shape() const {
  ShapeDesc d;
  d.type = ShapeDesc::Type::Capsule;
  d.radius = radius;
  // Both round ends are included: the defaults, radius 0.5 and height 2, leave a straight middle
  // of 1.
  d.height = height;
  d.direction = direction;
  return d;
}

}  // namespace engine
