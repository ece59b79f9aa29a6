// Box collider fields.
#include "physics/box_collider.h"

namespace engine {

// Describes the box's edge lengths on top of Collider's fields and copies them, still in object
// units, into a ShapeDesc.
GLOAM_REGISTER(BoxCollider)

void BoxCollider::Describe(Schema<BoxCollider>& s) {
  s.inherit<Collider>();
  s.field("size", &BoxCollider::size).doc("edge lengths, object units");
}

Collider::ShapeDesc BoxCollider::Shape() const {
  ShapeDesc d;
  d.type = ShapeDesc::Type::Box;
  d.size = size;
  return d;
}

}  // namespace engine
