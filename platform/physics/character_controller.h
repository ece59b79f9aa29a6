// The character body: an upright capsule moved by code, sliding along walls, climbing steps and
// applying gravity itself; as a collider it enters trigger volumes and touches solids.
#pragma once
#include "physics/collider.h"

namespace engine {

class CharacterController : public Collider {
  GLOAM_COMPONENT(CharacterController, Collider)
 public:
  float radius = 0.5f;
  float height = 2;
  float stepOffset = 0.3f;
  float slopeLimit = 45;
  float skinWidth = 0.01f;

  enum Flags { None = 0, Sides = 1, Above = 2, Below = 4 };

  static void Describe(Schema<CharacterController>& s);
  ShapeDesc Shape() const override;
  bool isCharacter() const override { return true; }

  // Walks at `velocity` units per second for this frame's delta; the vertical part is ignored and
  // gravity is added by the body. Returns isGrounded().
  bool SimpleMove(const Vec3& velocity);
  // Moves by `delta` now, sliding and stepping; returns Flags of what was hit.
  int Move(const Vec3& delta);

  bool isGrounded() const { return grounded_; }
  // The velocity of the last move, units per second.
  Vec3 velocity() const { return velocity_; }
  int collisionFlags() const { return flags_; }

  void OnEnable() override;

 private:
  bool grounded_ = false;
  float fallSpeed_ = 0;
  Vec3 velocity_{0, 0, 0};
  int flags_ = 0;
};

}  // namespace engine
