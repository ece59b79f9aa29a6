// A capsule along one object axis; `height` is end to end, so it is never less than 2 * radius.
#pragma once
#include "physics/collider.h"

namespace engine {

class CapsuleCollider : public Collider {
  GLOAM_COMPONENT(CapsuleCollider, Collider)
 public:
  float radius = 0.5f;
  float height = 2;
  int direction = 1;
  static void Describe(Schema<CapsuleCollider>& s);
  ShapeDesc Shape() const override;
};

}  // namespace engine
