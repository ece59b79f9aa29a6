// The physics facility's kinds and world.
#include "physics/kinds.h"

#include "content/kinds.h"
#include "physics/box_collider.h"
#include "physics/capsule_collider.h"
#include "physics/character_controller.h"
#include "physics/collider.h"
#include "physics/mesh_collider.h"
#include "physics/rigidbody.h"
#include "physics/sphere_collider.h"

namespace engine {

// Adds the content kinds, the physics subsystem and then the component kinds, the abstract base
// ahead of those derived from it. RegisterPhysicsWorld is defined in physics_world.cpp, so this
// declaration must match it.
void RegisterPhysicsWorld();

void RegisterPhysics() {
  RegisterContent();
  RegisterPhysicsWorld();
  Kinds::Add<Collider>();
  Kinds::Add<BoxCollider>();
  Kinds::Add<SphereCollider>();
  Kinds::Add<CapsuleCollider>();
  Kinds::Add<MeshCollider>();
  Kinds::Add<Rigidbody>();
  Kinds::Add<CharacterController>();
}

}  // namespace engine
