// Character body movement: up by the step height, across with sliding, then down onto the ground.
// Every sweep moves the body's capsule against the solid colliders gathered near it for the move:
// solved exactly against upright capsules, by Bullet's convex cast against boxes it may touch and the rest.
#include "physics/character_controller.h"

#include <algorithm>
#include <cmath>

#include "core/time.h"
#include "physics/physics.h"
#include "physics/physics_world.h"

namespace engine {

GLOAM_REGISTER(CharacterController)

void CharacterController::Describe(Schema<CharacterController>& s) {
  s.inherit<Collider>();  // isTrigger is ignored: a character body is always solid
  s.field("radius", &CharacterController::radius).doc("units");
  s.field("height", &CharacterController::height).doc("end to end, units");
  s.field("stepOffset", &CharacterController::stepOffset).doc("tallest step climbed without jumping, units");
  s.field("slopeLimit", &CharacterController::slopeLimit).doc("steepest walkable slope, degrees");
  s.field("skinWidth", &CharacterController::skinWidth)
      .doc("gap kept between the capsule and what it touches, units");
}

Collider::ShapeDesc CharacterController::Shape() const {
  ShapeDesc d;
  d.type = ShapeDesc::Type::Capsule;
  d.radius = radius;
  d.height = std::max(height, 2 * radius);
  d.direction = 1;
  return d;
}

void CharacterController::OnEnable() {
  isTrigger = false;  // a body, never a volume
  grounded_ = false;
  fallSpeed_ = 0;
  Collider::OnEnable();
}

bool CharacterController::SimpleMove(const Vec3& v) {
  const float dt = Time::delta();
  if (dt <= 0) return grounded_;
  if (grounded_) fallSpeed_ = 0;
  fallSpeed_ += Physics::gravity.y * dt;
  Move({v.x * dt, fallSpeed_ * dt, v.z * dt});
  if (grounded_) fallSpeed_ = 0;
  return grounded_;
}

namespace {

struct Attempt {
  Vec3 pos;
  int flags = 0;
  bool grounded = false;
  bool steepAfterStep = false;  // stepped up, then found only unwalkable ground
};

}  // namespace

int CharacterController::Move(const Vec3& delta) {
  PhysicsWorld* w = world();
  if (!w || !inWorld()) return flags_ = None;
  w->Place(*this);
  const Vec3 start = worldCenter();
  Vec3 origin = start;
  // Enough for the step up, the move across and the snap down; a sweep reaching further walks.
  w->GatherNearby(*this, glm::length(delta) + 2 * std::max(stepOffset, 0.05f) + 0.1f);
  // Out of whatever moved into the body (a door, a creature) before moving on.
  for (int i = 0; i < 3; ++i) {
    const Vec3 push = w->Depenetration(*this, origin);
    if (glm::dot(push, push) < 1e-12f) break;
    origin += push;
  }
  const float cosSlope = std::cos(Clamp(slopeLimit, 0.0f, 90.0f) * kDeg2Rad);
  const float skin = std::max(skinWidth, 1e-3f);
  const float halfHeight = std::max(height, 2 * radius) * 0.5f;
  const Vec3 across{delta.x, 0, delta.z};
  const float vert = delta.y;
  const bool wasGrounded = grounded_;
  PhysicsWorld::SweepHit hit;

  // The face under a contact point: a step's top edge reads as flat, a steep ramp as steep.
  // Probes just either side of the point, since an edge may lie ahead of or behind the axis.
  auto walkable = [&](const PhysicsWorld::SweepHit& h, const Vec3& pos) {
    if (h.normal.y >= cosSlope - 1e-4f) return true;
    const Vec3 side = Normalize(Vec3(pos.x - h.point.x, 0, pos.z - h.point.z)) * 0.02f;
    bool any = false;
    for (float sign : {1.0f, -1.0f}) {
      RaycastHit probe;
      if (!w->Raycast(h.point + side * sign + Vec3(0, 0.05f, 0), -kUp, probe, 0.1f, LayerMask::All(),
                      QueryTriggers::Ignore))
        continue;
      any = true;
      if (probe.normal.y >= cosSlope - 1e-4f) return true;
    }
    return !any;  // nothing under either side: a thin edge
  };

  auto attempt = [&](bool allowStep) {
    Attempt a;
    Vec3 pos = origin;
    // Up: the step height when walking on the ground, plus any upward motion.
    const float step = allowStep && wasGrounded && glm::length(across) > 1e-6f ? stepOffset : 0.0f;
    const float up = step + std::max(vert, 0.0f);
    float climbed = 0;
    if (up > 0) {
      climbed = up;
      if (w->Sweep(*this, pos, pos + kUp * up, hit)) {
        climbed = std::max(0.0f, hit.fraction * up - skin);
        a.flags |= Above;
      }
      pos.y += climbed;
    }
    // Across, sliding along whatever is hit; steep faces act as vertical walls.
    Vec3 remaining = across;
    for (int i = 0; i < 4; ++i) {
      const float len = glm::length(remaining);
      if (len < 1e-6f) break;
      const Vec3 dir = remaining / len;
      if (!w->Sweep(*this, pos, pos + remaining, hit)) {
        pos += remaining;
        break;
      }
      const float travel = std::max(0.0f, hit.fraction * len - skin);
      pos += dir * travel;
      a.flags |= Sides;
      Vec3 n = hit.normal;
      if (n.y < cosSlope) n = Normalize(Vec3(n.x, 0, n.z));
      if (glm::dot(n, n) < 0.5f) break;
      Vec3 left = dir * (len - travel);
      remaining = left - n * glm::dot(left, n);
      if (glm::dot(remaining, dir) <= 0) break;  // pushed straight back: stop here
    }
    // Down: undo the step and any downward motion; a grounded body follows the ground down
    // by up to the step height.
    const float down = climbed + std::max(-vert, 0.0f);
    const float snap = wasGrounded && vert <= 0 ? std::max(stepOffset, 0.05f) : 0.0f;
    const float reach = down + snap;
    if (reach > 0) {
      if (w->Sweep(*this, pos, pos - kUp * reach, hit)) {
        const float dist = std::max(0.0f, hit.fraction * reach - skin);
        // A ledge touched above the step height is a wall, however the capsule met it.
        const bool tooHigh = step > 0 && hit.point.y - (origin.y - halfHeight) > step + 1e-3f;
        if (tooHigh) {
          a.steepAfterStep = true;  // the ledge is above the step height: walk without stepping
        } else if (walkable(hit, pos)) {
          pos.y -= dist;
          a.grounded = true;
          a.flags |= Below;
        } else if (dist <= down) {
          pos.y -= dist;
          a.flags |= Below;
          a.steepAfterStep = climbed > 0 && step > 0;
          // Slide the rest of the way down the steep face.
          Vec3 rest{0, -(down - dist), 0};
          rest -= hit.normal * glm::dot(rest, hit.normal);
          if (glm::dot(rest, rest) > 1e-10f) {
            if (w->Sweep(*this, pos, pos + rest, hit))
              pos += Normalize(rest) * std::max(0.0f, hit.fraction * glm::length(rest) - skin);
            else
              pos += rest;
          }
        } else {
          pos.y -= down;
        }
      } else {
        pos.y -= down;
      }
    }
    a.pos = pos;
    return a;
  };

  Attempt result = attempt(true);
  if (result.steepAfterStep) result = attempt(false);

  grounded_ = result.grounded;
  flags_ = result.flags;
  const Vec3 moved = result.pos - start;
  Transform& t = transform();
  t.SetPosition(t.position() + moved);
  w->ForgetNearby();
  w->Place(*this);
  const float dt = Time::delta();
  velocity_ = dt > 0 ? moved / dt : Vec3(0);
  return flags_;
}

}  // namespace engine
