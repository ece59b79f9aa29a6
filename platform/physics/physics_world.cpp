// The Bullet-backed physics world: colliders, bodies, queries, character sweeps and touch pairs.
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

btVector3 B(const Vec3& v) { return {v.x, v.y, v.z}; }
Vec3 G(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion B(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
Quat G(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

}  // namespace

Vec3 Physics::gravity{0, -9.81f, 0};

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
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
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

// ---- the subsystem ----

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>()) {
}

PhysicsWorld::~PhysicsWorld() {
  for (auto& r : impl_->colliders)
    if (r.live) r.collider->slot_ = -1, r.collider->world_ = nullptr;
  for (auto& b : impl_->bodies)
    if (b.live) b.rb->slot_ = -1, b.rb->world_ = nullptr;
}

PhysicsWorld* PhysicsWorld::Get() {
  return Engine::HasCurrent() ? Engine::Current().GetSubsystem<PhysicsWorld>() : nullptr;
}

void RegisterPhysicsWorld() {
  // Before render reads poses and navigation moves agents on the stepped world.
  RegisterSubsystem({"physics", 400, [](Engine& e) -> std::unique_ptr<Subsystem> {
                       return std::make_unique<PhysicsWorld>(e);
                     }});
}

void PhysicsWorld::OnSceneUnloading(Scene&) { impl_->unloading = true; }

void PhysicsWorld::OnSceneActivated(Scene&) {
  impl_->unloading = false;
  defaultLayers_ = LayerMask::All();
  if (int l = Layers::NameToLayer("Ignore Raycast"); l >= 0) defaultLayers_.bits &= ~(1u << l);
}

void PhysicsWorld::AddCollider(Collider& c) {
  if (c.slot_ >= 0) return;
  Impl& m = *impl_;
  int slot;
  if (!m.freeColliders.empty()) slot = m.freeColliders.back(), m.freeColliders.pop_back();
  else slot = int(m.colliders.size()), m.colliders.emplace_back();
  ColliderRec& r = m.colliders[slot];
  r.collider = &c;
  r.handle = c.handle();
  r.live = true;
  r.character = c.isCharacter();
  r.trigger = c.isTrigger && !r.character;
  r.serial = m.nextSerial++;
  c.world_ = this;
  r.desc = c.Shape();
  r.scale = c.transform().lossyScale();
  r.version = c.transform().version();
  c.slot_ = slot;
  r.body = r.character ? -1 : m.BodyFor(c);
  if (!r.object) r.object = std::make_unique<btCollisionObject>();
  r.object->setUserIndex(slot);
  r.object->setUserIndex2(kKindCollider);
  m.BuildShape(r, r.shape);
  r.object->setCollisionShape(r.shape.get());
  r.object->setWorldTransform(m.PlacementOf(c));
  m.InsertObject(r);
  if (r.body >= 0) m.bodies[r.body].dirty = true;
}

void PhysicsWorld::RemoveCollider(Collider& c) {
  if (c.slot_ < 0) return;
  Impl& m = *impl_;
  const int slot = c.slot_;
  ColliderRec& r = m.colliders[slot];
  m.world.removeCollisionObject(r.object.get());
  m.TreeRemove(r);
  m.Leave(slot);
  const int body = r.body;
  r.live = false;
  r.body = -1;
  c.slot_ = -1;
  c.world_ = nullptr;
  if (body >= 0 && m.bodies[body].live) m.RebuildBody(m.bodies[body]);  // before the shape goes
  r.shape.reset();
  r.collider = nullptr;
  m.freeColliders.push_back(slot);
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
  if (rb.slot_ >= 0) return;
  Impl& m = *impl_;
  int slot;
  if (!m.freeBodies.empty()) slot = m.freeBodies.back(), m.freeBodies.pop_back();
  else slot = int(m.bodies.size()), m.bodies.emplace_back();
  BodyRec& b = m.bodies[slot];
  b.rb = &rb;
  b.handle = rb.handle();
  b.live = true;
  b.inWorld = false;
  b.placeholder = std::make_unique<btSphereShape>(0.05f);
  btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, b.placeholder.get());
  b.body = std::make_unique<btRigidBody>(info);
  b.body->setUserIndex(slot);
  b.body->setUserIndex2(kKindBody);
  b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  rb.slot_ = slot;
  rb.world_ = this;
  m.Reattach(rb.transform());
  m.RebuildBody(b);
  b.version = rb.transform().version();
  b.body->setLinearVelocity(B(rb.pendingVelocity_));
  b.body->setAngularVelocity(B(rb.pendingAngular_));
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
  if (rb.slot_ < 0) return;
  Impl& m = *impl_;
  const int slot = rb.slot_;
  BodyRec& b = m.bodies[slot];
  rb.pendingVelocity_ = G(b.body->getLinearVelocity());
  rb.pendingAngular_ = G(b.body->getAngularVelocity());
  if (b.inWorld) m.world.removeRigidBody(b.body.get());
  b.inWorld = false;
  rb.slot_ = -1;
  rb.world_ = nullptr;
  b.live = false;
  for (auto& r : m.colliders)
    if (r.live && r.body == slot) r.body = -1;
  m.Reattach(rb.transform());  // colliders fall back to a body further up, or to none
  for (auto& r : m.colliders)
    if (r.live && r.body < 0 && r.group == kMover) m.Reinsert(r);
  b.body.reset();
  b.compound.reset();
  b.placeholder.reset();
  b.rb = nullptr;
  m.freeBodies.push_back(slot);
}

Vec3 PhysicsWorld::BodyVelocity(const Rigidbody& rb, bool angular) const {
  if (rb.slot_ < 0) return angular ? rb.pendingAngular_ : rb.pendingVelocity_;
  const btRigidBody& b = *impl_->bodies[rb.slot_].body;
  return G(angular ? b.getAngularVelocity() : b.getLinearVelocity());
}

void PhysicsWorld::SetBodyVelocity(Rigidbody& rb, const Vec3& v, bool angular) {
  if (rb.slot_ < 0) return;
  btRigidBody& b = *impl_->bodies[rb.slot_].body;
  if (angular) b.setAngularVelocity(B(v));
  else b.setLinearVelocity(B(v));
  b.activate(true);
}

void PhysicsWorld::ApplyToBody(Rigidbody& rb, const Vec3& v, bool impulse) {
  if (rb.slot_ < 0) return;
  btRigidBody& b = *impl_->bodies[rb.slot_].body;
  if (impulse) b.applyCentralImpulse(B(v));
  else b.applyCentralForce(B(v));
  b.activate(true);
}

bool PhysicsWorld::BodySleeping(const Rigidbody& rb) const {
  return rb.slot_ >= 0 && impl_->bodies[rb.slot_].body->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::SyncTransforms() {
  impl_->SyncColliders();
}

void PhysicsWorld::Place(Collider& c) {
  if (c.slot_ < 0) return;
  ColliderRec& r = impl_->colliders[c.slot_];
  if (r.version == c.transform().version()) return;  // where it was put last
  r.object->setWorldTransform(impl_->PlacementOf(c));
  r.version = c.transform().version();
  impl_->PlaceBounds(r);
  impl_->TreeUpdate(r);
}

void PhysicsWorld::OnPhysicsStep(float dt) {
  Impl& m = *impl_;
  m.SyncColliders();
  m.SyncBodiesBefore();
  m.world.stepSimulation(dt, 0);
  m.movingTree.optimizeIncremental(1);
  // Only the bodies' objects can have moved since the sync before the step.
  if (m.SyncBodiesAfter()) m.SyncColliders();
  m.DetectTouches();
  m.Deliver();
}

int PhysicsWorld::colliderCount() const {
  int n = 0;
  for (auto& r : impl_->colliders) n += r.live;
  return n;
}
int PhysicsWorld::touchingPairCount() const { return int(impl_->pairs.size()); }

// ---- queries ----

namespace {

bool ContainsPoint(const btCollisionObject* o, const btVector3& p) {
  const btCollisionShape* s = o->getCollisionShape();
  if (!s->isConvex()) return false;
  btVector3 lo, hi;
  s->getAabb(o->getWorldTransform(), lo, hi);
  if (p.x() < lo.x() || p.y() < lo.y() || p.z() < lo.z() || p.x() > hi.x() || p.y() > hi.y() || p.z() > hi.z())
    return false;
  btGjkEpaSolver2::sResults res;
  return btGjkEpaSolver2::SignedDistance(p, 0, static_cast<const btConvexShape*>(s), o->getWorldTransform(), res) < 0;
}

// Mesh shapes only: Bullet's ray test against one object (the GJK cast lands within a millimetre
// on convex hulls).
struct RayCallback : btCollisionWorld::RayResultCallback {
  btVector3 from;
  btVector3 normal;
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    if (r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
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
    r.m_hitNormalLocal = n;
    return ClosestConvexResultCallback::addSingleResult(r, true);
  }
};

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

struct NearestCallback : btCollisionWorld::ContactResultCallback {
  float nearest = std::numeric_limits<float>::infinity();
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    nearest = std::min(nearest, static_cast<float>(cp.getDistance()));
    return 0;
  }
};

}  // namespace

void PhysicsWorld::Impl::TouchesOf(ColliderRec& c) {
  const int self = int(&c - colliders.data());
  const btTransform& ct = c.object->getWorldTransform();
  const btVector3 pad(kContactSlop, kContactSlop, kContactSlop);
  const btDbvtVolume bounds = btDbvtVolume::FromMM(c.lo - pad, c.hi + pad);
  btVector3 a, b;
  float r;
  const bool segment = AsSegment(c.shape.get(), ct, a, b, r);
  Walk([&](const btDbvtVolume& v) { return Intersect(v, bounds); },
       [&](int slot) {
         ColliderRec& o = colliders[slot];
         if (slot == self || !(o.group == kFixed || o.character)) return;
         if (!Intersect(btDbvtVolume::FromMM(o.lo, o.hi), bounds) || !Related(c, o)) return;  // moving leaves are padded
         const float slop = o.trigger ? 0.0f : kContactSlop;
         const btTransform& ot = o.object->getWorldTransform();
         float distance;
         btVector3 oa, ob;
         float orad;
         if (segment && o.shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
           const btVector3 h = static_cast<const btBoxShape*>(o.shape.get())->getHalfExtentsWithMargin();
           if (SegmentBoxWithin(ToLocal(ot, a), ToLocal(ot, b), h, r, slop)) current.push_back(Key(self, slot, o.trigger));
           return;
         } else if (segment && AsSegment(o.shape.get(), ot, oa, ob, orad)) {
           distance = std::sqrt(SegmentDistance2(a, b, oa, ob)) - r - orad;
         } else {
           NearestCallback cb;
           cb.m_closestDistanceThreshold = slop;
           world.contactPairTest(c.object.get(), o.object.get(), cb);
           distance = cb.nearest;
         }
         if (distance <= slop) current.push_back(Key(self, slot, o.trigger));
       });
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                           LayerMask mask, QueryTriggers triggers) {
  hit = RaycastHit{};
  const float len = glm::length(direction);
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
             btVector3 q = p;
             q.setMax(-h), q.setMin(h);
             touches = (p - q).length() <= R + kOverlapTolerance;
           } else if (AsSegment(shape, t, a, b, rr)) {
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
  std::sort(out.begin(), out.end(),
            [&](Collider* a, Collider* b) { return recs[a->slot_].serial < recs[b->slot_].serial; });
  return int(out.size());
}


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
        if (!MayTouch(o.shape.get(), ot, seg, 4, radius, 2e-3f) ||
            OutsideAFaceMovingAlong(o.shape.get(), ot, seg[0], seg[1], radius, b - a))
          return true;
      } else if (btVector3 oa, ob; AsSegment(o.shape.get(), ot, oa, ob, orad)) {
        bool found;
        float t;
        btVector3 n, p;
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

void PhysicsWorld::ForgetNearby() { impl_->nearby.self = -1; }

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
    overlap = !segment || MayTouch(o.shape.get(), o.object->getWorldTransform(), seg, 2, radius, -kOverlapTolerance);
    return !overlap;
  });
  if (!overlap) return Vec3(0);
  btCollisionObject probe;
  probe.setCollisionShape(r.shape.get());
  probe.setWorldTransform(place);
  PenetrationCallback cb;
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
