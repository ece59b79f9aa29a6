// A sphere; non-uniform scale uses the largest axis.
#pragma once
#include "physics/collider.h"

namespace engine {

class SphereCollider : public Collider {
  GLOAM_COMPONENT(SphereCollider, Collider)
 public:
  float radius = 0.5f;
  static void Describe(Schema<SphereCollider>& s);
  ShapeDesc Shape() const override;
};

}  // namespace engine
