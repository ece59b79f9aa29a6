// The Bullet-backed physics world: colliders, bodies, the step and touch pairs (queries in
// physics_queries.cpp).
#include "physics/physics_world_impl.h"

namespace engine {

// ApplyParams compares this with the value last applied to each body, so a change made at run time
// takes effect on the next step.
Vec3 Physics::gravity{0, -9.81f, 0};

// ---- the subsystem ----

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>()) {
}

PhysicsWorld::~PhysicsWorld() {
  // Components may outlive the world. With slot_ at -1, their later calls return early instead of
  // indexing freed records.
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

// While the flag is set, TellExit stays silent, so colliders torn down with the scene send no exit
// callbacks.
void PhysicsWorld::OnSceneUnloading(Scene&) { impl_->unloading = true; }

void PhysicsWorld::OnSceneActivated(Scene&) {
  impl_->unloading = false;
  // Starts again from all layers, so a bit cleared for an earlier scene does not linger. A layer
  // index of 2, for example, clears the bit with value 4.
  defaultLayers_ = LayerMask::All();
  if (int l = Layers::NameToLayer("Ignore Raycast"); l >= 0) defaultLayers_.bits &= ~(1u << l);
}

void PhysicsWorld::AddCollider(Collider& c) {
  if (c.slot_ >= 0) return;
  Impl& m = *impl_;
  int slot;
  // Slots index the records and are packed into touch keys, so live records never shift; vacated
  // ones are reused.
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
  // Must be known before BuildShape, which makes a mesh convex when it has a body, and before
  // InsertObject, which derives the collision group from it.
  r.body = r.character ? -1 : m.BodyFor(c);
  if (!r.object) r.object = std::make_unique<btCollisionObject>();
  r.object->setUserIndex(slot);
  r.object->setUserIndex2(kKindCollider);
  m.BuildShape(r, r.shape);
  r.object->setCollisionShape(r.shape.get());
  r.object->setWorldTransform(m.PlacementOf(c));
  m.InsertObject(r);
  // The compound is not rebuilt here but in SyncBodiesBefore, so several colliders added between
  // steps cost one rebuild.
  if (r.body >= 0) m.bodies[r.body].dirty = true;
}

void PhysicsWorld::RemoveCollider(Collider& c) {
  if (c.slot_ < 0) return;
  Impl& m = *impl_;
  const int slot = c.slot_;
  ColliderRec& r = m.colliders[slot];
  m.world.removeCollisionObject(r.object.get());
  m.TreeRemove(r);
  // Exit callbacks run in here and look the collider up through its record, so r.collider is
  // cleared only afterwards.
  m.Leave(slot);
  const int body = r.body;
  // RebuildBody gathers live records only, so this must be cleared before the body is rebuilt
  // without the collider.
  r.live = false;
  r.body = -1;
  c.slot_ = -1;
  c.world_ = nullptr;
  if (body >= 0 && m.bodies[body].live) m.RebuildBody(m.bodies[body]);  // before the shape goes
  r.shape.reset();
  r.collider = nullptr;
  // Freed last, so a collider enabled from an exit callback cannot take this slot halfway through
  // removal.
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
  // Stands in while the body has no solid colliders; ApplyParams then gives it an empty collision
  // mask, so it moves but hits nothing.
  b.placeholder = std::make_unique<btSphereShape>(0.05f);
  btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, b.placeholder.get());
  b.body = std::make_unique<btRigidBody>(info);
  b.body->setUserIndex(slot);
  b.body->setUserIndex2(kKindBody);
  // Otherwise Bullet would overwrite the body's own gravity with the world's zero vector when the
  // body is added.
  b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  rb.slot_ = slot;
  rb.world_ = this;
  // Needs rb.slot_ set already, because BodyFor only accepts a Rigidbody that has a slot.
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
  // Kept on the component so that AddBody can restore the motion when the body is enabled again.
  rb.pendingVelocity_ = G(b.body->getLinearVelocity());
  rb.pendingAngular_ = G(b.body->getAngularVelocity());
  if (b.inWorld) m.world.removeRigidBody(b.body.get());
  b.inWorld = false;
  rb.slot_ = -1;
  rb.world_ = nullptr;
  b.live = false;
  // Cleared before Reattach, which skips colliders whose body is unchanged. One with no other body
  // above it goes from -1 to -1 and keeps its old mover group, so the loop after Reattach
  // reinserts it as fixed.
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
  // Setting a velocity does not wake a body in Bullet, and a sleeping one would not move.
  b.activate(true);
}

void PhysicsWorld::ApplyToBody(Rigidbody& rb, const Vec3& v, bool impulse) {
  if (rb.slot_ < 0) return;
  btRigidBody& b = *impl_->bodies[rb.slot_].body;
  // An impulse changes velocity at once, a force acts over the next step: at mass 2, an impulse of
  // 4 adds 2, while a force of 4 over 0.02 s adds 0.04.
  if (impulse) b.applyCentralImpulse(B(v));
  else b.applyCentralForce(B(v));
  b.activate(true);
}

bool PhysicsWorld::BodySleeping(const Rigidbody& rb) const {
  return rb.slot_ >= 0 && impl_->bodies[rb.slot_].body->getActivationState() == ISLAND_SLEEPING;
}

// Runs even if this frame was already synced, unlike SyncIfStale.
void PhysicsWorld::SyncTransforms() {
  impl_->SyncColliders();
}

void PhysicsWorld::Place(Collider& c) {
  if (c.slot_ < 0) return;
  ColliderRec& r = impl_->colliders[c.slot_];
  if (r.version == c.transform().version()) return;  // where it was put last
  // PlaceBounds reads this transform to compute the tight bounds, and TreeUpdate reads those
  // bounds, so the three go in this order.
  r.object->setWorldTransform(impl_->PlacementOf(c));
  r.version = c.transform().version();
  impl_->PlaceBounds(r);
  impl_->TreeUpdate(r);
}

void PhysicsWorld::OnPhysicsStep(float dt) {
  Impl& m = *impl_;
  m.SyncColliders();
  m.SyncBodiesBefore();
  m.dispatcher.left = kMaxPairsPerStep;
  m.dispatcher.skipped = 0;
  // Zero substeps makes Bullet advance once by exactly dt, without accumulating or interpolating
  // time.
  m.world.stepSimulation(dt, 0);
  // Inserts into an overloaded tree trigger a rebuild at the next step; leaves that only grew in
  // place wait for 16 steps.
  if (m.movingInserts > 0 || (m.movingGrown && ++m.movingGrownSteps >= 16)) m.RebalanceMoving();
  else m.movingTree.optimizeIncremental(1);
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
int PhysicsWorld::measuredPairCount() const { return kMaxPairsPerStep - impl_->dispatcher.left; }
int PhysicsWorld::deferredPairCount() const { return impl_->dispatcher.skipped; }
int PhysicsWorld::waitingSearchCount() const { return impl_->broadphase.waitingSearches(); }

namespace {

struct NearestCallback : btCollisionWorld::ContactResultCallback {
  float nearest = std::numeric_limits<float>::infinity();
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    // Distances are negative when shapes overlap. With no contact reported, nearest stays infinite
    // and the pair fails the slop test.
    nearest = std::min(nearest, static_cast<float>(cp.getDistance()));
    return 0;
  }
};

}  // namespace

// Covers the pairs that Pairable keeps out of the narrow phase. Two touching characters each find
// the other, but Key orders the slots, so DetectTouches drops the duplicate.
void PhysicsWorld::Impl::TouchesOf(ColliderRec& c) {
  const int self = int(&c - colliders.data());
  const btTransform& ct = c.object->getWorldTransform();
  const btVector3 pad(kContactSlop, kContactSlop, kContactSlop);
  const btDbvtVolume bounds = btDbvtVolume::FromMM(c.lo - pad, c.hi + pad);
  btVector3 a, b;
  float r = 0;  // set by AsSegment when it is one
  const bool segment = AsSegment(c.shape.get(), ct, a, b, r);
  Walk([&](const btDbvtVolume& v) { return Intersect(v, bounds); },
       [&](int slot) {
         ColliderRec& o = colliders[slot];
         if (slot == self || !(o.group == kFixed || o.character)) return;
         if (!Intersect(btDbvtVolume::FromMM(o.lo, o.hi), bounds) || !Related(c, o)) return;  // moving leaves are padded
         // A trigger has to be reached, while solids count as touching across a small gap.
         const float slop = o.trigger ? 0.0f : kContactSlop;
         const btTransform& ot = o.object->getWorldTransform();
         float distance;
         btVector3 oa, ob;
         float orad;
         if (segment && o.shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
           const btVector3 h = static_cast<const btBoxShape*>(o.shape.get())->getHalfExtentsWithMargin();
           // In the box's local frame the box is axis-aligned, so half extents are enough to
           // describe it.
           if (SegmentBoxWithin(ToLocal(ot, a), ToLocal(ot, b), h, r, slop)) current.push_back(Key(self, slot, o.trigger));
           return;
         } else if (segment && AsSegment(o.shape.get(), ot, oa, ob, orad)) {
           // Axes 0.81 apart with radii 0.5 and 0.3 leave a gap of 0.01: a touch for a solid, none
           // for a trigger.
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

}  // namespace engine
