// The physics world's queries: rays, overlaps, character sweeps and depenetration, and the
// Physics helpers over the current engine's world.
#include "physics/physics_world_impl.h"

namespace engine {

namespace {

// Answers geometric questions about the colliders in the physics world: what a ray meets first,
// what a sphere touches, how far a body can move and which way leads out of an overlap. Raycast,
// OverlapSphere and Sweep bring stale placements up to date, narrow the colliders by their bounds,
// then test the remaining shapes, with direct formulas for simple ones and Bullet's general tests
// for the rest. The callbacks collect what Bullet reports. The Physics functions at the end
// forward to the current world.
bool ContainsPoint(const btCollisionObject* o, const btVector3& p) {
  const btCollisionShape* s = o->getCollisionShape();
  if (!s->isConvex()) return false;
  btVector3 lo, hi;
  s->getAabb(o->getWorldTransform(), lo, hi);
  if (p.x() < lo.x() || p.y() < lo.y() || p.z() < lo.z() || p.x() > hi.x() || p.y() > hi.y() || p.z() > hi.z())
    return false;
  btGjkEpaSolver2::sResults res;
  // A sphere of radius 0 makes this the distance from the point itself. It is negative strictly
  // inside, so a point on the surface does not count as contained.
  return btGjkEpaSolver2::SignedDistance(p, 0, static_cast<const btConvexShape*>(s), o->getWorldTransform(), res) < 0;
}

// Mesh shapes only: Bullet's ray test against one object (the GJK cast lands within a millimetre
// on convex hulls).
struct RayCallback : btCollisionWorld::RayResultCallback {
  btVector3 from;
  btVector3 normal;
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
    // Leaves m_collisionObject null for a shape around the origin, which Raycast reads as no hit.
    if (ContainsPoint(r.m_collisionObject, from)) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  bool hit = false;
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    if (cp.getDistance() <= kOverlapTolerance) hit = true;
    return 0;
  }
};

struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
  SweepCallback(const btVector3& a, const btVector3& b) : ClosestConvexResultCallback(a, b) {}
  btVector3 dir;
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.dot(dir) > -1e-4f) return m_closestHitFraction;  // moving away from or along the surface
    // Stored in world space before the base class sees it; passing true then keeps it from being
    // rotated a second time.
    r.m_hitNormalLocal = n;
    return ClosestConvexResultCallback::addSingleResult(r, true);
  }
};

// Gathers one push per axis, keeping the largest along each instead of adding them up, since
// several contacts with one surface describe the same overlap. Contacts of (0.1, 0, 0) and (0.3,
// 0.2, 0) give (0.3, 0.2, 0), not 0.4 along x.
struct PenetrationCallback : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* self;
  btVector3 push{0, 0, 0};
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    const float d = cp.getDistance();
    if (d >= 0) return 0;
    // The normal points from the other object towards the first one.
    btVector3 n = cp.m_normalWorldOnB;
    if (w0->getCollisionObject() != self) n = -n;
    const btVector3 p = n * -d;
    for (int a = 0; a < 3; ++a)
      if (std::abs(p[a]) > std::abs(push[a])) push[a] = p[a];
    return 0;
  }
};

}  // namespace

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                           LayerMask mask, QueryTriggers triggers) {
  hit = RaycastHit{};
  const float len = glm::length(direction);
  // Written as negated comparisons so that NaN is refused along with zero and negative values.
  if (!(len > kNormalizeEpsilon) || !(maxDistance > 0) || mask.bits == 0) return false;
  Impl& m = *impl_;
  m.SyncIfStale();
  const Vec3 dir = direction / len;
  const btVector3 o = B(origin), d = B(dir);
  btVector3 inv;
  bool flat[3];
  for (int a = 0; a < 3; ++a) flat[a] = std::abs(d[a]) < 1e-12f, inv[a] = flat[a] ? 0 : 1 / d[a];
  // A little past the end, so a surface exactly at maxDistance is not lost to rounding.
  float best = maxDistance + 1e-3f;
  int bestSlot = -1;
  btVector3 bestNormal(0, 0, 0);
  const bool withTriggers = triggers == QueryTriggers::Collide;
  // best is captured by reference and shrinks with each closer hit, so bounds beyond the nearest
  // surface so far are rejected as the walk goes on.
  m.WalkRay([&](const btDbvtVolume& v, float& t) { return SlabHit(o, inv, flat, v.Mins(), v.Maxs(), best, t); }, best,
            [&](int slot) {
           ColliderRec& r = m.colliders[slot];
           if (r.trigger && !withTriggers) return;
           const int layer = r.collider->object().layer();
           if (!mask.Contains(layer)) return;
           const btTransform& t = r.object->getWorldTransform();
           const btCollisionShape* shape = r.shape.get();
           float at = 0;
           btVector3 n;
           bool found = false;
           switch (shape->getShapeType()) {
             case BOX_SHAPE_PROXYTYPE:
               // The ray is taken into the box's own frame. The placement only rotates and moves,
               // so the distance found there is also the world distance and only the normal must
               // be turned back.
               found = RayBox(ToLocal(t, o), DirToLocal(t, d), static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(),
                              at, n);
               n = t.getBasis() * n;
               break;
             case SPHERE_SHAPE_PROXYTYPE:
               found = RayBall(o, d, t.getOrigin(), static_cast<const btSphereShape*>(shape)->getRadius(), at);
               if (found) n = (o + d * at - t.getOrigin()).normalized();
               break;
             case CAPSULE_SHAPE_PROXYTYPE: {
               const auto* c = static_cast<const btCapsuleShape*>(shape);
               found = RayCapsule(ToLocal(t, o), DirToLocal(t, d), c->getUpAxis(), c->getHalfHeight(), c->getRadius(), at, n);
               n = t.getBasis() * n;
               break;
             }
             default: {
               // To the far side of the object's bounds when the ray is unlimited (keeps the
               // hit fraction precise).
               float reach = best;
               if (!std::isfinite(reach)) {
                 btVector3 lo, hi;
                 shape->getAabb(t, lo, hi);
                 // Takes the farthest corner of the bounds plus 1, so the segment ends beyond the
                 // object whatever the direction. A farthest corner 7 units away gives a reach of
                 // 8.
                 reach = 1;
                 for (int i = 0; i < 8; ++i) {
                   const btVector3 corner((i & 1) ? hi.x() : lo.x(), (i & 2) ? hi.y() : lo.y(), (i & 4) ? hi.z() : lo.z());
                   reach = std::max(reach, (corner - o).length() + 1);
                 }
               }
               RayCallback cb;
               cb.from = o;
               cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
               const btTransform from(btQuaternion::getIdentity(), o), to(btQuaternion::getIdentity(), o + d * reach);
               btCollisionWorld::rayTestSingle(from, to, r.object.get(), shape, t, cb);
               // The fraction is of a segment `reach` long and d has unit length, so the product
               // is a distance: 0.25 of 8 is 2.
               if (cb.m_collisionObject) found = true, at = cb.m_closestHitFraction * reach, n = cb.normal.normalized();
               break;
             }
           }
           if (!found || at > best) return;
           best = at, bestSlot = slot, bestNormal = n;
         });
  if (bestSlot < 0) return false;
  hit.collider = m.colliders[bestSlot].collider;
  hit.distance = best;
  hit.point = origin + dir * best;
  hit.normal = G(bestNormal);
  return true;
}

int PhysicsWorld::OverlapSphere(const Vec3& center, float radius, std::vector<Collider*>& out, LayerMask mask,
                                QueryTriggers triggers) {
  out.clear();
  if (!(radius >= 0) || mask.bits == 0) return 0;
  Impl& m = *impl_;
  m.SyncIfStale();
  // A radius of 0 is allowed and asks about a point; it becomes a tiny sphere instead of a
  // degenerate shape.
  const float R = std::max(radius, 1e-6f);
  const btVector3 c = B(center), ext(R + kOverlapTolerance, R + kOverlapTolerance, R + kOverlapTolerance);
  const btDbvtVolume box = btDbvtVolume::FromMM(c - ext, c + ext);
  const bool withTriggers = triggers == QueryTriggers::Collide;
  btSphereShape sphere(R);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), c));
  m.Walk([&](const btDbvtVolume& v) { return Intersect(v, box); },
         [&](int slot) {
           ColliderRec& r = m.colliders[slot];
           if (r.trigger && !withTriggers) return;
           const int layer = r.collider->object().layer();
           if (!mask.Contains(layer)) return;
           const btTransform& t = r.object->getWorldTransform();
           const btCollisionShape* shape = r.shape.get();
           bool touches;
           btVector3 a, b;
           float rr;
           if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
             const btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
             const btVector3 p = ToLocal(t, c);
             // q becomes the point of the box nearest to the centre. With half extents 1, centre
             // (3, 0, 0) clamps to (1, 0, 0), a distance of 2, which a radius of 2 touches; a
             // centre inside clamps to itself and gives 0.
             btVector3 q = p;
             q.setMax(-h), q.setMin(h);
             touches = (p - q).length() <= R + kOverlapTolerance;
           } else if (AsSegment(shape, t, a, b, rr)) {
             // Passing c twice makes a segment of no length, so this is the distance from the
             // centre to the shape's axis, compared with both radii together.
             touches = std::sqrt(SegmentDistance2(c, c, a, b)) <= R + rr + kOverlapTolerance;
           } else {
             OverlapCallback cb;
             cb.m_closestDistanceThreshold = kOverlapTolerance;
             m.world.contactPairTest(&probe, r.object.get(), cb);
             touches = cb.hit;
           }
           if (touches) out.push_back(r.collider);
         });
  auto& recs = m.colliders;
  // The walk visits colliders in tree order; sorting by serial restores the order in which they
  // were enabled.
  std::sort(out.begin(), out.end(),
            [&](Collider* a, Collider* b) { return recs[a->slot_].serial < recs[b->slot_].serial; });
  return int(out.size());
}


// Finds where the collider's shape, keeping its rotation, first meets something between `from` and
// `to`. One callback holds the nearest hit across all candidates. Returns false with hit reset
// when the collider is not in the world, its shape is not convex, the move is shorter than 1e-6 or
// nothing is in the way.
bool PhysicsWorld::Sweep(const Collider& self, const Vec3& from, const Vec3& to, SweepHit& hit) const {
  hit = SweepHit{};
  if (self.slot_ < 0) return false;
  Impl& m = *impl_;
  const ColliderRec& r = m.colliders[self.slot_];
  if (!r.shape->isConvex()) return false;
  const btVector3 a = B(from), b = B(to);
  if ((b - a).length2() < 1e-12f) return false;
  m.SyncIfStale();
  const auto* shape = static_cast<const btConvexShape*>(r.shape.get());
  const btQuaternion rot = r.object->getWorldTransform().getRotation();
  const btTransform ta(rot, a), tb(rot, b);
  btVector3 lo, hi, lo2, hi2;
  shape->getAabb(ta, lo, hi);
  shape->getAabb(tb, lo2, hi2);
  lo.setMin(lo2), hi.setMax(hi2);
  const btDbvtVolume swept = btDbvtVolume::FromMM(lo, hi);
  // The capsule's segment at both ends of the move, for the quick rejections.
  btVector3 seg[4], sa, sb;
  float radius = 0;
  int points = 0;
  if (AsSegment(shape, ta, sa, sb, radius)) {
    const btVector3 move = b - a;
    seg[0] = sa, seg[1] = sb, seg[2] = sa + move, seg[3] = sb + move;
    points = 4;
  }
  SweepCallback cb(a, b);
  cb.dir = (b - a).normalized();
  float orad = 0;
  m.Candidates(r, self.object(), swept, [&](ColliderRec& o) {
    const btTransform& ot = o.object->getWorldTransform();
    if (points == 4) {
      if (o.shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        // These tests can only rule a box out; one that passes both goes on to Bullet's sweep
        // below.
        if (!MayTouch(o.shape.get(), ot, seg, 4, radius, 2e-3f) ||
            OutsideAFaceMovingAlong(o.shape.get(), ot, seg[0], seg[1], radius, b - a))
          return true;
      } else if (btVector3 oa, ob; AsSegment(o.shape.get(), ot, oa, ob, orad)) {
        bool found;
        float t;
        btVector3 n, p;
        // True means the pair was settled here, hit or not, so Bullet's sweep is skipped; false
        // falls through to it. The conditions match SweepCallback: a surface the move does not
        // approach is ignored, and only a smaller fraction replaces the nearest hit.
        if (SweepUprightPair(seg[0], seg[1], radius, b - a, oa, ob, orad, found, t, n, p)) {
          if (found && n.dot(cb.dir) <= -1e-4f && t < cb.m_closestHitFraction) {
            cb.m_closestHitFraction = t;
            cb.m_hitCollisionObject = o.object.get();
            cb.m_hitNormalWorld = n;
            cb.m_hitPointWorld = p;
          }
          return true;
        }
      }
    }
    btCollisionWorld::objectQuerySingle(shape, ta, tb, o.object.get(), o.shape.get(), ot, cb, 0);
    return true;
  });
  if (!cb.hasHit()) return false;
  hit.fraction = cb.m_closestHitFraction;
  hit.normal = G(cb.m_hitNormalWorld.normalized());
  hit.point = G(cb.m_hitPointWorld);
  return true;
}

void PhysicsWorld::GatherNearby(const Collider& self, float reach) {
  if (self.slot_ < 0) return;
  Impl& m = *impl_;
  m.SyncIfStale();
  const ColliderRec& r = m.colliders[self.slot_];
  const btVector3 pad(reach, reach, reach);
  m.Gather(r, self.object(), btDbvtVolume::FromMM(r.lo - pad, r.hi + pad));
}

// Slots in use start at 0, so -1 leaves the gathered list belonging to no collider.
void PhysicsWorld::ForgetNearby() { impl_->nearby.self = -1; }

// Returns a push out of whatever the shape would overlap at `center`, zero when there is nothing.
// It goes over the same candidates twice: first to look for any overlap, then to measure contacts
// with a probe. The collider itself is not moved; applying the push is left to the caller.
Vec3 PhysicsWorld::Depenetration(const Collider& self, const Vec3& center) const {
  if (self.slot_ < 0) return Vec3(0);
  Impl& m = *impl_;
  const ColliderRec& r = m.colliders[self.slot_];
  const btTransform place(r.object->getWorldTransform().getRotation(), B(center));
  btVector3 lo = r.lo, hi = r.hi;  // the body where it stands, most often
  if (place.getOrigin() != r.object->getWorldTransform().getOrigin()) r.shape->getAabb(place, lo, hi);
  const btDbvtVolume bounds = btDbvtVolume::FromMM(lo, hi);
  btVector3 seg[2];
  float radius = 0;
  const bool segment = AsSegment(r.shape.get(), place, seg[0], seg[1], radius);
  // Only a body that overlaps something pays for the contact test.
  bool overlap = false;
  m.Candidates(r, self.object(), bounds, [&](const ColliderRec& o) {
    // A shape that is no segment cannot take the quick test, so its first candidate counts as an
    // overlap and the contact test decides.
    overlap = !segment || MayTouch(o.shape.get(), o.object->getWorldTransform(), seg, 2, radius, -kOverlapTolerance);
    // Ends the walk at the first overlap; going on would let the next candidate overwrite the
    // flag.
    return !overlap;
  });
  if (!overlap) return Vec3(0);
  btCollisionObject probe;
  probe.setCollisionShape(r.shape.get());
  probe.setWorldTransform(place);
  PenetrationCallback cb;
  // Contacts name the probe, not the collider's own object, so the probe is what the callback must
  // recognise as self.
  cb.self = &probe;
  m.Candidates(r, self.object(), bounds, [&](ColliderRec& o) {
    m.world.contactPairTest(&probe, o.object.get(), cb);
    return true;
  });
  return G(cb.push);
}

// ---- static helpers ----

SceneObject* RaycastHit::object() const { return collider ? &collider->object() : nullptr; }
Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }
Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

LayerMask Physics::DefaultRaycastLayers() {
  PhysicsWorld* w = PhysicsWorld::Get();
  return w ? w->defaultLayers() : LayerMask::All();
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                      QueryTriggers triggers) {
  PhysicsWorld* w = PhysicsWorld::Get();
  // Clears hit as well, so a caller that reuses one never sees the collider of an earlier ray.
  if (!w) return hit = RaycastHit{}, false;
  return w->Raycast(origin, direction, hit, maxDistance, mask, triggers);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                      QueryTriggers triggers) {
  RaycastHit hit;
  return Raycast(origin, direction, hit, maxDistance, mask, triggers);
}

int Physics::OverlapSphere(const Vec3& center, float radius, std::vector<Collider*>& results, LayerMask mask,
                           QueryTriggers triggers) {
  PhysicsWorld* w = PhysicsWorld::Get();
  if (!w) return results.clear(), 0;
  return w->OverlapSphere(center, radius, results, mask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, LayerMask mask,
                                              QueryTriggers triggers) {
  std::vector<Collider*> out;
  OverlapSphere(center, radius, out, mask, triggers);
  return out;
}

void Physics::SyncTransforms() {
  if (PhysicsWorld* w = PhysicsWorld::Get()) w->SyncTransforms();
}

}  // namespace engine
