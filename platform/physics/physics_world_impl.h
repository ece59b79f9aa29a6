// The physics world's inside, shared by the world's own file and its queries: the collider and
// body records and PhysicsWorld::Impl. Private to the physics facility.
#pragma once
#include "physics/physics_world.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "core/log.h"
#include "core/time.h"
#include "core/scene.h"
#include "physics/character_controller.h"
#include "physics/collider.h"
#include "physics/broadphase.h"
#include "physics/rigidbody.h"
#include "physics/shape_tests.h"

// One btDiscreteDynamicsWorld holds every collider as a collision object and every rigid body as
// a btRigidBody over a compound of its solid colliders. Broadphase groups keep pairs to those
// where something moves:
//   fixed      colliders without a body (static, or moved by code): meet movers only
//   mover      colliders that belong to a rigid body: meet fixed, movers and characters
//   character  character capsules: meet everything
//   body       the simulated btRigidBody: meets fixed solids, bodies and characters
// Touch pairs come from the narrow phase of each step and are diffed against the previous step.
// Queries (rays, overlaps, character sweeps) walk two trees of their own, one for static level
// geometry and one for everything that moves, and test boxes, spheres and capsules exactly;
// only mesh shapes and the character's convex casts go to Bullet's narrow phase.
namespace engine {

namespace {

constexpr int kFixed = 1, kMover = 2, kBody = 4, kCharacter = 8;
constexpr int kKindCollider = 1, kKindBody = 2;
// Solids closer than this touch (the character body keeps a skin gap of about 0.01).
constexpr float kContactSlop = 0.02f;
constexpr float kOverlapTolerance = 1e-4f;
// Moving colliders' query bounds are this much larger, so small moves leave the tree alone.
constexpr float kFatten = 0.3f;
// Character bodies and colliders moved by code go a few centimetres a frame: in Bullet's
// broadphase their bounds are this much larger, so most moves re-pair nothing (it only finds
// pairs the narrow phase then measures).
constexpr float kBroadFatten = 0.5f;
// Shape pairs the narrow phase measures in one step. A level has a few dozen; this many, each
// with its contacts solved, still fit a frame.
constexpr int kMaxPairsPerStep = 4096;

inline btVector3 B(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 G(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion B(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat G(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

}  // namespace


struct ColliderRec {
  Collider* collider = nullptr;
  Liveness::Handle handle;
  std::unique_ptr<btCollisionObject> object;
  std::unique_ptr<btCollisionShape> shape;
  Collider::ShapeDesc desc;
  Vec3 scale{1, 1, 1};
  bool convexBuilt = false;
  uint64_t version = 0;
  int body = -1;
  int group = 0;
  bool trigger = false;
  bool character = false;
  bool live = false;
  uint64_t serial = 0;  // enable order, for stable query results
  uint32_t stamp = 0;   // per-query de-duplication
  btDbvtNode* leaf = nullptr;  // in the query trees
  bool staticLeaf = false;
  btVector3 lo{0, 0, 0}, hi{0, 0, 0};          // tight world bounds at the current placement
  btVector3 broadLo{1, 1, 1}, broadHi{0, 0, 0};  // padded bounds in Bullet's broadphase
};

namespace {

// What a character's own queries skip: itself, triggers, and the parts of its own object.
bool OwnOrTrigger(const ColliderRec& r, const btCollisionObject* self, const SceneObject* selfObject) {
  if (r.object.get() == self || r.trigger) return true;
  for (const Transform* t = &r.collider->transform(); t; t = t->parent())
    if (&t->object() == selfObject) return true;
  return false;
}

}  // namespace

struct BodyRec {
  Rigidbody* rb = nullptr;
  Liveness::Handle handle;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btSphereShape> placeholder;
  bool live = false;
  bool dirty = true;
  bool inWorld = false;
  uint64_t version = 0;  // object transform version we last wrote or read
  // Parameters last applied, to notice changes of the component's fields.
  float mass = -1, drag = -1, angularDrag = -1;
  bool useGravity = false, kinematic = false, freezeRotation = false, empty = true;
  Vec3 gravity{0, 0, 0};
};

struct MeshCache {
  std::unique_ptr<btTriangleIndexVertexArray> array;
  std::unique_ptr<btBvhTriangleMeshShape> shape;
};

struct TouchEvent {
  uint64_t key;
  Collider* a;
  Liveness::Handle ha;
  Collider* b;
  Liveness::Handle hb;
  bool trigger;
  bool enter;
  bool settled;  // told already, or dropped, by a collider that left meanwhile
};

struct PhysicsWorld::Impl {
  // Character bodies keep their own (padded) broadphase bounds, brought up to date whenever they
  // are placed; the step refreshes everything else that is awake. Characters are still told their
  // bounds every step, so the broadphase keeps them among its moving proxies (moving a proxy
  // between its sets allocates).
  struct World : btDiscreteDynamicsWorld {
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    Impl* impl = nullptr;
    void updateAabbs() override {
      for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* o = m_collisionObjects[i];
        if (!o->isActive()) continue;
        if (o->getUserIndex2() != kKindCollider || !impl->colliders[o->getUserIndex()].character) {
          updateSingleAabb(o);
          continue;
        }
        const ColliderRec& r = impl->colliders[o->getUserIndex()];
        getBroadphase()->setAabb(o->getBroadphaseHandle(), r.broadLo, r.broadHi, getDispatcher());
      }
    }
  };
  btDefaultCollisionConfiguration config;
  // The narrow phase of one step measures at most kMaxPairsPerStep pairs of shapes, in the pair
  // cache's (fixed) order: a pile of bodies dropped into one another would otherwise measure and
  // solve every pair of them, N*N of them, each step. Pairs past the cap keep no contacts that
  // step, so the solver does not push them apart from stale points either.
  struct CappedDispatcher : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    int left = 0;
    int skipped = 0;
    btManifoldArray manifolds;
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
      auto& self = static_cast<CappedDispatcher&>(d);
      auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
      auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
      if (!d.needsCollision(a, b)) return;  // not a pair the default would measure either
      if (self.left > 0) {
        --self.left;
        return defaultNearCallback(pair, d, info);
      }
      ++self.skipped;
      if (!pair.m_algorithm) return;
      self.manifolds.resize(0);
      pair.m_algorithm->getAllContactManifolds(self.manifolds);
      for (int i = 0; i < self.manifolds.size(); ++i) self.manifolds[i]->clearManifold();
    }
  };
  CappedDispatcher dispatcher{&config};
  IndexedPairCache pairCache;
  BoundedBroadphase broadphase{&pairCache};
  btSequentialImpulseConstraintSolver solver;
  World world{&dispatcher, &broadphase, &solver, &config};

  struct Filter : btOverlapFilterCallback {
    Impl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
          !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
      return impl->Pairable(static_cast<btCollisionObject*>(p0->m_clientObject),
                            static_cast<btCollisionObject*>(p1->m_clientObject));
    }
  } filter;

  std::vector<ColliderRec> colliders;
  std::vector<int> freeColliders;
  std::vector<BodyRec> bodies;
  std::vector<int> freeBodies;
  std::map<const TriangleMesh*, MeshCache> meshes;
  uint64_t nextSerial = 1;
  uint32_t stamp = 0;

  // Touching pairs: key = (low slot << 33) | (high slot << 1) | trigger.
  std::vector<uint64_t> pairs, current;
  std::vector<TouchEvent> events;
  bool delivering = false;
  size_t telling = 0;    // the event being told
  int currentSides = 0;  // how many of its two sides have been told (or are being told)
  bool unloading = false;
  std::vector<Collider*> scratchColliders;
  // Query trees: static level geometry apart from what moves; leaves hold collider slots.
  btDbvt staticTree, movingTree;
  std::vector<const btDbvtNode*> walk;

  Impl() {
    filter.impl = this;
    world.impl = this;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    dispatcher.setNearCallback(&CappedDispatcher::NearCallback);
    dispatcher.manifolds.reserve(8);
    world.setGravity(btVector3(0, 0, 0));  // per body, so the gravity flag and Physics::gravity apply
    world.setForceUpdateAllAabbs(false);
    dispatcher.setDispatcherFlags(dispatcher.getDispatcherFlags() &
                                  ~btCollisionDispatcher::CD_USE_RELATIVE_CONTACT_BREAKING_THRESHOLD);
    pairs.reserve(256);
    current.reserve(256);
    events.reserve(64);
    walk.reserve(256);
    nearby.slots.reserve(64);
    rayWalk.reserve(256);
  }

  ~Impl() {
    for (auto& b : bodies)
      if (b.live && b.inWorld) world.removeRigidBody(b.body.get());
    for (auto& c : colliders)
      if (c.live) world.removeCollisionObject(c.object.get());
  }

  static uint64_t Key(int a, int b, bool trigger) {
    if (a > b) std::swap(a, b);
    return (uint64_t(uint32_t(a)) << 33) | (uint64_t(uint32_t(b)) << 1) | (trigger ? 1 : 0);
  }
  static int KeyLow(uint64_t k) { return int(k >> 33); }
  static int KeyHigh(uint64_t k) { return int((k >> 1) & 0xFFFFFFFFu); }

  ColliderRec* RecOf(const btCollisionObject* o) {
    if (o->getUserIndex2() != kKindCollider) return nullptr;
    return &colliders[o->getUserIndex()];
  }

  // Never a pair: parts of the same object or the same body; a body and a trigger.
  bool Pairable(const btCollisionObject* o0, const btCollisionObject* o1) {
    const int k0 = o0->getUserIndex2(), k1 = o1->getUserIndex2();
    if (k0 == kKindBody || k1 == kKindBody) {
      const btCollisionObject* other = k0 == kKindBody ? o1 : o0;
      const btCollisionObject* body = k0 == kKindBody ? o0 : o1;
      if (!other->hasContactResponse()) return false;
      if (other->getUserIndex2() == kKindCollider && colliders[other->getUserIndex()].body == body->getUserIndex())
        return false;
      return true;
    }
    const ColliderRec& a = colliders[o0->getUserIndex()];
    const ColliderRec& b = colliders[o1->getUserIndex()];
    // Character bodies against fixed colliders and each other: measured exactly by TouchesOf.
    if ((a.character && (b.group == kFixed || b.character)) || (b.character && a.group == kFixed)) return false;
    return Related(a, b);
  }
  bool Related(const ColliderRec& a, const ColliderRec& b) const {
    if (a.body >= 0 && a.body == b.body) return false;
    if (&a.collider->object() == &b.collider->object()) return false;
    // A character body never touches what it carries (a held model, a sensor on a child).
    if (a.character && Carries(a, b)) return false;
    if (b.character && Carries(b, a)) return false;
    return true;
  }
  static bool Carries(const ColliderRec& carrier, const ColliderRec& other) {
    for (const Transform* t = other.collider->transform().parent(); t; t = t->parent())
      if (&t->object() == &carrier.collider->object()) return true;
    return false;
  }

  // ---- shapes ----

  btBvhTriangleMeshShape* MeshShape(const TriangleMesh* mesh) {
    auto& m = meshes[mesh];
    if (!m.shape) {
      m.array = std::make_unique<btTriangleIndexVertexArray>(
          mesh->triangleCount(), const_cast<int*>(mesh->indices.data()), 3 * int(sizeof(int)),
          int(mesh->vertices.size()), const_cast<float*>(&mesh->vertices[0].x), int(sizeof(Vec3)));
      m.shape = std::make_unique<btBvhTriangleMeshShape>(m.array.get(), true);
    }
    return m.shape.get();
  }

  void BuildShape(ColliderRec& r, std::unique_ptr<btCollisionShape>& out) {
    const Collider::ShapeDesc& d = r.desc;
    const Vec3 s = glm::abs(r.scale);
    const float maxS = std::max(s.x, std::max(s.y, s.z));
    switch (d.type) {
      case Collider::ShapeDesc::Type::Box: {
        const Vec3 h = glm::max(glm::abs(d.size) * s * 0.5f, Vec3(1e-3f));
        auto box = std::make_unique<btBoxShape>(B(h));
        box->setMargin(std::min(0.04f, 0.5f * std::min(h.x, std::min(h.y, h.z))));
        out = std::move(box);
        break;
      }
      case Collider::ShapeDesc::Type::Sphere:
        out = std::make_unique<btSphereShape>(std::max(1e-3f, std::abs(d.radius) * maxS));
        break;
      case Collider::ShapeDesc::Type::Capsule: {
        const int axis = std::clamp(d.direction, 0, 2);
        const float along = s[axis];
        const float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
        const float radius = std::max(1e-3f, std::abs(d.radius) * across);
        const float straight = std::max(0.0f, std::abs(d.height) * along - 2 * radius);
        if (axis == 0) out = std::make_unique<btCapsuleShapeX>(radius, straight);
        else if (axis == 2) out = std::make_unique<btCapsuleShapeZ>(radius, straight);
        else out = std::make_unique<btCapsuleShape>(radius, straight);
        break;
      }
      case Collider::ShapeDesc::Type::Mesh: {
        const bool convex = d.convex || r.body >= 0;
        r.convexBuilt = convex;
        if (convex) {
          auto hull = std::make_unique<btConvexHullShape>();
          for (const Vec3& v : d.mesh->vertices) hull->addPoint(B(v * r.scale), false);
          hull->recalcLocalAabb();
          hull->setMargin(0.01f);
          out = std::move(hull);
        } else {
          out = std::make_unique<btScaledBvhTriangleMeshShape>(MeshShape(d.mesh), B(r.scale));
        }
        break;
      }
    }
  }

  btTransform PlacementOf(const Collider& c) const {
    const Transform& t = c.transform();
    return btTransform(B(t.rotation()), B(t.TransformPoint(c.center)));
  }

  int GroupOf(const ColliderRec& r) const { return r.character ? kCharacter : r.body >= 0 ? kMover : kFixed; }
  static int MaskOf(int group) {
    switch (group) {
      case kFixed: return kMover | kCharacter | kBody;
      case kMover: return kFixed | kMover | kCharacter;
      case kCharacter: return kFixed | kMover | kCharacter | kBody;
      default: return kFixed | kBody | kCharacter;
    }
  }

  void InsertObject(ColliderRec& r) {
    btCollisionObject* o = r.object.get();
    r.group = GroupOf(r);
    int flags = o->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                           btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (r.group == kFixed) {
      flags |= btCollisionObject::CF_STATIC_OBJECT;
      o->setCollisionFlags(flags);
      o->forceActivationState(ISLAND_SLEEPING);  // moved by hand only; no per-step bounds update
    } else {
      flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
      o->setCollisionFlags(flags);
      o->forceActivationState(DISABLE_DEACTIVATION);
    }
    world.addCollisionObject(o, r.group, MaskOf(r.group));
    r.broadLo = btVector3(1, 1, 1), r.broadHi = btVector3(0, 0, 0);  // a new proxy: set in full
    PlaceBounds(r);
    TreeInsert(r);
  }

  // After the collision object's placement changed: its tight bounds, and Bullet's broadphase.
  void PlaceBounds(ColliderRec& r) {
    nearby.self = -1;
    r.shape->getAabb(r.object->getWorldTransform(), r.lo, r.hi);
    if (!r.character && (r.group != kFixed || r.collider->object().isStatic()))
      return world.updateSingleAabb(r.object.get());
    const btVector3 reach(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    const btVector3 lo = r.lo - reach, hi = r.hi + reach;
    if (!(r.broadLo.x() <= lo.x() && r.broadLo.y() <= lo.y() && r.broadLo.z() <= lo.z() && hi.x() <= r.broadHi.x() &&
          hi.y() <= r.broadHi.y() && hi.z() <= r.broadHi.z())) {
      const btVector3 pad(kBroadFatten, kBroadFatten, kBroadFatten);
      r.broadLo = lo - pad, r.broadHi = hi + pad;
    }
    broadphase.setAabb(r.object->getBroadphaseHandle(), r.broadLo, r.broadHi, &dispatcher);
  }

  void Reinsert(ColliderRec& r) {
    world.removeCollisionObject(r.object.get());
    TreeRemove(r);
    InsertObject(r);
  }

  // ---- query trees ----

  static btDbvtVolume VolumeOf(const ColliderRec& r) { return btDbvtVolume::FromMM(r.lo, r.hi); }
  // Many static leaves added one by one (a level loading) make a poor tree: it is rebuilt once
  // they are in, before the next query. A few (a static collider switched on) are only inserted.
  int staticInserts = 0;
  void TreeInsert(ColliderRec& r) {
    nearby.self = -1;
    r.staticLeaf = r.group == kFixed && r.collider->object().isStatic();
    staticInserts += r.staticLeaf;
    btDbvtVolume v = VolumeOf(r);
    if (!r.staticLeaf) v.Expand(btVector3(kFatten, kFatten, kFatten));
    void* slot = reinterpret_cast<void*>(static_cast<intptr_t>(&r - colliders.data()));
    r.leaf = (r.staticLeaf ? staticTree : movingTree).insert(v, slot);
    // A pile's equal volumes make insertions walk a chain: rebalanced every so many.
    if (!r.staticLeaf && broadphase.overloaded() && ++movingInserts >= 256) RebalanceMoving();
  }
  // The moving tree while the broadphase is over its caps (a pile): leaves grow in place instead
  // of being moved, as in the broadphase, and the tree is rebuilt now and then.
  int movingInserts = 0, movingGrownSteps = 0;
  bool movingGrown = false;
  void RebalanceMoving() {
    movingTree.optimizeTopDown(4);
    movingInserts = movingGrownSteps = 0;
    movingGrown = false;
    nearby.self = -1;
  }
  void TreeRemove(ColliderRec& r) {
    nearby.self = -1;
    if (!r.leaf) return;
    (r.staticLeaf ? staticTree : movingTree).remove(r.leaf);
    r.leaf = nullptr;
  }
  void TreeUpdate(ColliderRec& r) {
    nearby.self = -1;
    if (!r.leaf) return;
    btDbvtVolume v = VolumeOf(r);
    if (r.staticLeaf) staticTree.update(r.leaf, v);
    else if (broadphase.overloaded()) movingGrown = GrowLeaf(r.leaf, v, kFatten) || movingGrown;
    else movingTree.update(r.leaf, v, kFatten);
  }
  static int SlotOf(const btDbvtNode* n) { return static_cast<int>(reinterpret_cast<intptr_t>(n->data)); }

  // Calls visit(slot) for leaves along a ray, nearer subtrees first; `entry(volume, t)` gives
  // where the ray enters a bound, false when it misses it or enters beyond the nearest hit so far
  // (the visitor shortens that as it finds hits).
  std::vector<std::pair<const btDbvtNode*, float>> rayWalk;
  template <class Entry, class Visit>
  void WalkRay(Entry entry, const float& best, Visit visit) {
    // The walk goes straight on into the nearer child and stacks only the farther one.
    for (const btDbvt* tree : {&staticTree, &movingTree}) {
      float at = 0;
      if (!tree->m_root || !entry(tree->m_root->volume, at)) continue;
      rayWalk.clear();
      const btDbvtNode* n = tree->m_root;
      for (;;) {
        if (at <= best) {
          if (n->isleaf()) {
            visit(SlotOf(n));
          } else {
            float t0 = 0, t1 = 0;
            const bool h0 = entry(n->childs[0]->volume, t0), h1 = entry(n->childs[1]->volume, t1);
            if (h0 && h1) {
              const bool firstNearer = t0 <= t1;
              rayWalk.push_back(firstNearer ? std::make_pair(n->childs[1], t1) : std::make_pair(n->childs[0], t0));
              n = firstNearer ? n->childs[0] : n->childs[1], at = firstNearer ? t0 : t1;
              continue;
            }
            if (h0 || h1) {
              n = h0 ? n->childs[0] : n->childs[1], at = h0 ? t0 : t1;
              continue;
            }
          }
        }
        if (rayWalk.empty()) break;
        n = rayWalk.back().first, at = rayWalk.back().second;
        rayWalk.pop_back();
      }
    }
  }

  // Calls visit(slot) for every leaf of both trees whose bounds pass `test(volume)`. The test is
  // asked again for each node as it comes off the stack, so it may tighten as hits are found.
  template <class Test, class Visit>
  void Walk(Test test, Visit visit) {
    for (const btDbvt* tree : {&staticTree, &movingTree}) {
      if (!tree->m_root) continue;
      walk.clear();
      const btDbvtNode* n = tree->m_root;
      for (;;) {
        if (test(n->volume)) {
          if (n->isinternal()) {  // on into the second child, the first waits on the stack
            walk.push_back(n->childs[0]);
            n = n->childs[1];
            continue;
          }
          visit(SlotOf(n));
        }
        if (walk.empty()) break;
        n = walk.back();
        walk.pop_back();
      }
    }
  }

  // What lies near one character body, gathered once for the depenetration and sweeps of one
  // move, which would each walk the trees over nearly the same ground. Whatever changes a tree
  // or a placement forgets it.
  struct Nearby {
    int self = -1;
    btDbvtVolume volume;
    std::vector<int> slots;
  } nearby;

  // Calls visit(o) for the solid colliders of other objects whose tight bounds meet `v`, in the
  // trees' order, until it returns false.
  template <class Visit>
  void Candidates(const ColliderRec& r, const SceneObject& own, const btDbvtVolume& v, Visit visit) {
    auto meets = [&](const ColliderRec& o) { return Intersect(btDbvtVolume::FromMM(o.lo, o.hi), v); };
    if (nearby.self == int(&r - colliders.data()) && nearby.volume.Contain(v)) {
      for (int slot : nearby.slots)
        if (ColliderRec& o = colliders[slot]; meets(o) && !visit(o)) return;
      return;
    }
    bool more = true;
    // The trees' bounds are padded: the tight ones first, as they need no pointer chasing.
    Walk([&](const btDbvtVolume& n) { return more && Intersect(n, v); },
         [&](int slot) {
           ColliderRec& o = colliders[slot];
           if (!more || &o == &r || !meets(o) || OwnOrTrigger(o, r.object.get(), &own)) return;
           more = visit(o);
         });
  }
  void Gather(const ColliderRec& r, const SceneObject& own, const btDbvtVolume& v) {
    nearby.self = -1;
    nearby.slots.clear();
    Candidates(r, own, v, [&](ColliderRec& o) {
      nearby.slots.push_back(int(&o - colliders.data()));
      return true;
    });
    nearby.self = int(&r - colliders.data());
    nearby.volume = v;
  }

  // Finds the body a collider belongs to (nearest enabled Rigidbody up the hierarchy).
  int BodyFor(const Collider& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent())
      for (auto& comp : t->object().components())
        if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->slot_ >= 0) return rb->slot_;
    return -1;
  }

  void Rebuild(ColliderRec& r) {
    std::unique_ptr<btCollisionShape> old = std::move(r.shape);  // kept until the body lets go of it
    r.desc = r.collider->Shape();
    r.scale = r.collider->transform().lossyScale();
    r.trigger = r.collider->isTrigger && !r.character;
    BuildShape(r, r.shape);
    r.object->setCollisionShape(r.shape.get());
    Reinsert(r);
    if (r.body >= 0) RebuildBody(bodies[r.body]);
  }

  // ---- bodies ----

  void RebuildBody(BodyRec& b) {
    if (b.inWorld) world.removeRigidBody(b.body.get()), b.inWorld = false;
    const int slot = int(&b - bodies.data());
    auto compound = std::make_unique<btCompoundShape>();
    const Transform& bt = b.rb->transform();
    const btTransform bodyPlace(B(bt.rotation()), B(bt.position()));
    const btTransform inv = bodyPlace.inverse();
    for (auto& r : colliders)
      if (r.live && r.body == slot && !r.trigger) compound->addChildShape(inv * PlacementOf(*r.collider), r.shape.get());
    b.empty = compound->getNumChildShapes() == 0;
    b.compound = std::move(compound);
    btCollisionShape* shape = b.empty ? static_cast<btCollisionShape*>(b.placeholder.get()) : b.compound.get();
    b.body->setCollisionShape(shape);
    b.body->setWorldTransform(bodyPlace);
    b.mass = -1;  // re-applies mass and inertia below
    ApplyParams(b);
    b.dirty = false;
  }

  void ApplyParams(BodyRec& b) {
    Rigidbody& rb = *b.rb;
    const bool massChanged = b.mass != rb.mass || b.kinematic != rb.isKinematic;
    if (!massChanged && b.drag == rb.drag && b.angularDrag == rb.angularDrag && b.useGravity == rb.useGravity &&
        b.freezeRotation == rb.freezeRotation && b.gravity == Physics::gravity && b.inWorld)
      return;
    btRigidBody* body = b.body.get();
    if (massChanged || !b.inWorld) {
      if (b.inWorld) world.removeRigidBody(body), b.inWorld = false;
      btCollisionShape* shape = body->getCollisionShape();
      int flags = body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT);
      if (rb.isKinematic) {
        body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body->setMassProps(0, btVector3(0, 0, 0));
        body->forceActivationState(DISABLE_DEACTIVATION);
      } else {
        body->setCollisionFlags(flags);
        const float mass = std::max(1e-4f, rb.mass);
        btVector3 inertia(0, 0, 0);
        if (!b.empty) shape->calculateLocalInertia(mass, inertia);
        else inertia = btVector3(1, 1, 1) * mass * 0.1f;
        body->setMassProps(mass, inertia);
        body->forceActivationState(ACTIVE_TAG);
      }
      body->updateInertiaTensor();
      world.addRigidBody(body, kBody, b.empty ? 0 : MaskOf(kBody));
      b.inWorld = true;
    }
    body->setDamping(std::clamp(rb.drag, 0.0f, 1.0f), std::clamp(rb.angularDrag, 0.0f, 1.0f));
    body->setGravity(rb.useGravity && !rb.isKinematic ? B(Physics::gravity) : btVector3(0, 0, 0));
    body->setAngularFactor(rb.freezeRotation ? 0.0f : 1.0f);
    body->activate(true);
    b.mass = rb.mass, b.drag = rb.drag, b.angularDrag = rb.angularDrag, b.useGravity = rb.useGravity;
    b.kinematic = rb.isKinematic, b.freezeRotation = rb.freezeRotation, b.gravity = Physics::gravity;
  }

  // Re-evaluates which body each collider under `root` belongs to.
  void Reattach(Transform& root) {
    std::vector<Component*> found;
    root.object().CollectInChildren(Collider::StaticKind(), false, found);
    std::vector<int> touched;
    for (Component* comp : found) {
      auto* c = static_cast<Collider*>(comp);
      if (c->slot_ < 0) continue;
      ColliderRec& r = colliders[c->slot_];
      const int now = r.character ? -1 : BodyFor(*c);
      if (now == r.body) continue;
      if (r.body >= 0) touched.push_back(r.body);
      if (now >= 0) touched.push_back(now);
      r.body = now;
      if (r.desc.type == Collider::ShapeDesc::Type::Mesh && r.convexBuilt != (r.desc.convex || now >= 0)) Rebuild(r);
      else Reinsert(r);
    }
    for (int b : touched)
      if (bodies[b].live) bodies[b].dirty = true;
  }

  // ---- per-step sync ----

  // Queries between physics steps see objects moved since the last step: the first query of a
  // frame brings every collider up to date.
  uint64_t syncedFrame = ~0ull;
  void SyncIfStale() {
    if (syncedFrame != Time::frameCount()) SyncColliders();
  }

  void SyncColliders() {
    syncedFrame = Time::frameCount();
    if (staticInserts >= 16) staticTree.optimizeTopDown(), staticInserts = 0, nearby.self = -1;
    for (auto& r : colliders) {
      if (!r.live) continue;
      const Transform& t = r.collider->transform();
      const bool moved = t.version() != r.version;
      if (moved && t.lossyScale() != r.scale) {
        r.version = t.version();
        r.object->setWorldTransform(PlacementOf(*r.collider));
        Rebuild(r);
        continue;
      }
      if (r.collider->Shape() != r.desc || (r.collider->isTrigger && !r.character) != r.trigger) {
        r.version = t.version();
        r.object->setWorldTransform(PlacementOf(*r.collider));
        Rebuild(r);
        continue;
      }
      if (moved) {
        r.version = t.version();
        r.object->setWorldTransform(PlacementOf(*r.collider));
        PlaceBounds(r);
        TreeUpdate(r);
      }
    }
  }

  void SyncBodiesBefore() {
    for (auto& b : bodies) {
      if (!b.live) continue;
      if (b.dirty) RebuildBody(b), b.version = b.rb->transform().version();
      ApplyParams(b);
      const Transform& t = b.rb->transform();
      if (b.kinematic || t.version() != b.version) {
        b.body->setWorldTransform(btTransform(B(t.rotation()), B(t.position())));
        b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
        if (!b.kinematic) b.body->activate(true);
        b.version = t.version();
      }
    }
  }

  // True when it moved any object.
  bool SyncBodiesAfter() {
    bool moved = false;
    for (auto& b : bodies) {
      if (!b.live || b.kinematic || !b.body->isActive()) continue;  // resting bodies stay put
      const btTransform& w = b.body->getWorldTransform();
      Transform& t = b.rb->transform();
      t.SetPosition(G(w.getOrigin()));
      if (!b.freezeRotation) t.SetRotation(G(w.getRotation()));
      b.version = t.version();
      moved = true;
    }
    return moved;
  }

  // ---- touches ----

  void DetectTouches() {
    current.clear();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
      btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      ColliderRec* a = RecOf(m->getBody0());
      ColliderRec* b = RecOf(m->getBody1());
      if (!a || !b) continue;
      const bool trigger = a->trigger || b->trigger;
      const float slop = trigger ? 0.0f : kContactSlop;
      bool touching = false;
      for (int p = 0; p < m->getNumContacts() && !touching; ++p) touching = m->getContactPoint(p).getDistance() <= slop;
      if (touching) current.push_back(Key(int(a - colliders.data()), int(b - colliders.data()), trigger));
    }
    for (auto& r : colliders)
      if (r.live && r.character && r.leaf) TouchesOf(r);
    std::sort(current.begin(), current.end());
    current.erase(std::unique(current.begin(), current.end()), current.end());
    // Diff against the previous step.
    size_t i = 0, j = 0;
    while (i < pairs.size() || j < current.size()) {
      if (j == current.size() || (i < pairs.size() && pairs[i] < current[j])) Queue(pairs[i++], false);
      else if (i == pairs.size() || current[j] < pairs[i]) Queue(current[j++], true);
      else ++i, ++j;
    }
    pairs.swap(current);
  }

  // A character body's touches with fixed colliders and other characters, from exact distances.
  void TouchesOf(ColliderRec& c);

  void Queue(uint64_t key, bool enter) {
    ColliderRec& a = colliders[KeyLow(key)];
    ColliderRec& b = colliders[KeyHigh(key)];
    events.push_back({key, a.collider, a.handle, b.collider, b.handle, bool(key & 1), enter, false});
  }

  static bool Involves(uint64_t key, int slot) { return KeyLow(key) == slot || KeyHigh(key) == slot; }

  void TellExit(const TouchEvent& e, bool sideA, bool sideB) {
    if (unloading) return;
    if (sideA && Liveness::Alive(e.ha) && Liveness::Alive(e.hb)) DeliverSide(*e.a, *e.b, e.hb, e.trigger, false);
    if (sideB && Liveness::Alive(e.ha) && Liveness::Alive(e.hb)) DeliverSide(*e.b, *e.a, e.ha, e.trigger, false);
  }

  // A collider is leaving the world (disabled, deactivated, destroyed): settle every touch of it
  // now, while it still exists. Whoever heard an enter hears the exit; an enter nobody heard yet
  // is dropped; an exit not yet told is told.
  void Leave(int slot) {
    std::vector<uint64_t> touching;
    size_t w = 0;
    for (size_t i = 0; i < pairs.size(); ++i) {
      if (Involves(pairs[i], slot)) touching.push_back(pairs[i]);
      else pairs[w++] = pairs[i];
    }
    pairs.resize(w);
    if (delivering)
      for (size_t j = telling; j < events.size(); ++j) {
        if (events[j].settled || !Involves(events[j].key, slot)) continue;
        events[j].settled = true;
        const TouchEvent e = events[j];
        const int told = j == telling ? currentSides : 0;
        if (e.enter) {
          std::erase(touching, e.key);
          TellExit(e, told >= 1, told >= 2);
        } else {
          TellExit(e, told < 1, told < 2);
        }
      }
    for (uint64_t key : touching) {
      ColliderRec& a = colliders[KeyLow(key)];
      ColliderRec& b = colliders[KeyHigh(key)];
      TellExit({key, a.collider, a.handle, b.collider, b.handle, bool(key & 1), false, true}, true, true);
    }
  }

  // Callbacks may destroy anything at once (DestroyImmediate), so liveness is checked, by
  // handles taken beforehand, before every call.
  static void DeliverOne(SceneObject& o, Collider& other, Liveness::Handle them, bool trigger, bool enter) {
    const Liveness::Handle self = o.handle();
    if (o.destroyRequested() || !o.activeInHierarchy()) return;
    for (size_t i = 0; Liveness::Alive(self) && Liveness::Alive(them) && i < o.components().size(); ++i) {
      Component* c = o.components()[i].get();
      if (c->destroyRequested() || !c->isActiveAndEnabled()) continue;
      if (trigger) enter ? c->OnTriggerEnter(other) : c->OnTriggerExit(other);
      else enter ? c->OnContactEnter(other) : c->OnContactExit(other);
    }
  }

  static void DeliverSide(Collider& self, Collider& other, Liveness::Handle them, bool trigger, bool enter) {
    SceneObject* own = &self.object();
    Rigidbody* rb = self.attachedRigidbody();
    SceneObject* bodyObject = rb && &rb->object() != own ? &rb->object() : nullptr;
    const Liveness::Handle bodyHandle = bodyObject ? bodyObject->handle() : Liveness::Handle{};
    DeliverOne(*own, other, them, trigger, enter);
    if (bodyObject && Liveness::Alive(bodyHandle)) DeliverOne(*bodyObject, other, them, trigger, enter);
  }

  void Deliver() {
    if (delivering) return;
    delivering = true;
    for (size_t i = 0; i < events.size(); ++i) {
      telling = i;
      currentSides = 0;
      const TouchEvent e = events[i];
      if (e.settled || !Liveness::Alive(e.ha) || !Liveness::Alive(e.hb)) continue;
      currentSides = 1;
      DeliverSide(*e.a, *e.b, e.hb, e.trigger, e.enter);
      if (events[i].settled || !Liveness::Alive(e.ha) || !Liveness::Alive(e.hb)) continue;
      currentSides = 2;
      DeliverSide(*e.b, *e.a, e.ha, e.trigger, e.enter);
    }
    events.clear();
    telling = 0;
    currentSides = 0;
    delivering = false;
  }
};

}  // namespace engine
