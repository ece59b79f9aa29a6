// Scene queries against the physics world: ray casts and sphere overlaps over layer masks.
#pragma once
#include <limits>
#include <vector>

#include "content/codecs.h"
#include "core/math.h"

// Trigger volumes are left out of queries unless the query asks for them (QueryTriggers::Collide):
// sight, look and interact rays should see walls and objects, not the invisible zones around them.
namespace engine {

class Collider;
class Rigidbody;
class SceneObject;
class Transform;

enum class QueryTriggers { Ignore, Collide };

struct RaycastHit {
  Collider* collider = nullptr;  // valid until the end of the frame
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 0, 0};
  float distance = 0;
  SceneObject* object() const;
  Transform* transform() const;
  Rigidbody* rigidbody() const;
};

class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // Every layer except one named "Ignore Raycast", if the content declares it.
  static LayerMask DefaultRaycastLayers();

  // The first hit along the ray within maxDistance. A collider that contains the origin is not
  // reported (a camera inside its own body sees past it). A zero direction hits nothing.
  static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                      float maxDistance = kInfinity, LayerMask mask = DefaultRaycastLayers(),
                      QueryTriggers triggers = QueryTriggers::Ignore);
  static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                      LayerMask mask = DefaultRaycastLayers(), QueryTriggers triggers = QueryTriggers::Ignore);

  // Every collider within `radius` of `center` (touching at exactly the radius counts), in the
  // order the colliders were enabled. Fills `results` (cleared first) without allocating once it
  // has grown; returns the count.
  static int OverlapSphere(const Vec3& center, float radius, std::vector<Collider*>& results,
                           LayerMask mask = DefaultRaycastLayers(), QueryTriggers triggers = QueryTriggers::Ignore);
  static std::vector<Collider*> OverlapSphere(const Vec3& center, float radius,
                                              LayerMask mask = DefaultRaycastLayers(),
                                              QueryTriggers triggers = QueryTriggers::Ignore);

  // Moves every collider to its object's current placement now (the physics step does this
  // itself; queries between steps otherwise see the placements of the last step).
  static void SyncTransforms();

  // Acceleration of rigid bodies with gravity and of character bodies, units per second squared.
  static Vec3 gravity;
};

}  // namespace engine
