// Sphere collider fields.
#include "physics/sphere_collider.h"

namespace engine {

// Exposes the radius to the schema beside the inherited collider fields and hands it on, unscaled,
// as a sphere description.
GLOAM_REGISTER(SphereCollider)

void SphereCollider::Describe(Schema<SphereCollider>& s) {
  s.inherit<Collider>();
  s.field("radius", &SphereCollider::radius).doc("object units");
}

Collider::ShapeDesc SphereCollider::Shape() const {
  ShapeDesc d;
  d.type = ShapeDesc::Type::Sphere;
  d.radius = radius;
  return d;
}

}  // namespace engine
