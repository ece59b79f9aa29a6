// An axis-aligned box in object space (rotates and scales with its object).
#pragma once
#include "physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
  GLOAM_COMPONENT(BoxCollider, Collider)
 public:
  Vec3 size{1, 1, 1};
  static void Describe(Schema<BoxCollider>& s);
  ShapeDesc Shape() const override;
};

}  // namespace engine
