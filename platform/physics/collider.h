// The collider base: a shape on an object, solid or a trigger volume, following its object's
// placement. Box, sphere, capsule, mesh and the character body derive from it.
#pragma once
#include "content/schema.h"
#include "core/object.h"
#include "geometry/primitives.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;

class Collider : public Component {
  GLOAM_COMPONENT(Collider, Component)
 public:
  bool isTrigger = false;
  Vec3 center{0, 0, 0};

  static void Describe(Schema<Collider>& s);

  // The nearest enabled rigid body on this object or an ancestor; null when none.
  Rigidbody* attachedRigidbody() const;
  // Centre of the shape in world space.
  Vec3 worldCenter() const;

  // What the world builds for this collider; sizes in object units (the world applies scale).
  struct ShapeDesc {
    enum class Type { Box, Sphere, Capsule, Mesh } type = Type::Box;
    Vec3 size{1, 1, 1};  // box
    float radius = 0.5f;  // sphere, capsule
    float height = 2;     // capsule, end to end
    int direction = 1;    // capsule axis: 0 x, 1 y, 2 z
    const TriangleMesh* mesh = nullptr;
    bool convex = false;
    bool operator==(const ShapeDesc&) const = default;
  };
  virtual ShapeDesc Shape() const = 0;
  virtual bool isCharacter() const { return false; }

  void OnEnable() override;
  void OnDisable() override;

 protected:
  bool inWorld() const { return slot_ >= 0; }
  PhysicsWorld* world() const { return world_; }

 private:
  friend class PhysicsWorld;
  int slot_ = -1;  // record in the world while enabled
  PhysicsWorld* world_ = nullptr;  // the world it joined (which may not be the current engine's)
};

}  // namespace engine
