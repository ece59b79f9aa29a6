// Scene objects, transforms, components and the kind registry.
#include "core/object.h"

#include <algorithm>
#include <cmath>

#include "core/engine.h"
#include "core/log.h"
#include "core/scene.h"
#include "core/sequence_scheduler.h"

namespace engine {

// ---- kinds ----

namespace {
// A function-local static, because test and benchmark programs register kinds during static
// initialisation, when a plain global might not be constructed yet.
std::vector<ComponentKind*>& KindList() {
  static std::vector<ComponentKind*> v;
  return v;
}
}  // namespace

void Kinds::Register(ComponentKind& kind) {
  auto& v = KindList();
  // Kinds are compared by address, so repeated registration calls leave one entry, in the order
  // first seen.
  if (std::find(v.begin(), v.end(), &kind) == v.end()) v.push_back(&kind);
}
const ComponentKind* Kinds::Find(std::string_view name) {
  for (auto* k : KindList())
    if (name == k->name) return k;
  return nullptr;
}
const std::vector<ComponentKind*>& Kinds::All() { return KindList(); }

// The root of the kind chain. It has no factory, so AddComponent returns null for it.
ComponentKind& Component::StaticKind() {
  static ComponentKind k{"Component", nullptr, nullptr, nullptr};
  return k;
}

// No factory here either: the SceneObject constructor makes the one transform an object has, and
// AddComponent cannot add another.
ComponentKind& Transform::StaticKind() {
  static ComponentKind k{"Transform", &Component::StaticKind(), nullptr, nullptr, -1, true};
  return k;
}

// ---- component ----

Component::~Component() = default;

// These accessors need object_, which AddComponent sets after the factory returns. They must not
// be used in a component's constructor.
Transform& Component::transform() const { return object_->transform(); }
const std::string& Component::name() const { return object_->name(); }
const std::string& Component::tag() const { return object_->tag(); }
bool Component::CompareTag(std::string_view t) const { return object_->CompareTag(t); }

bool Component::isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  // The flag changes before the engine is told, so code reached from that call already reads the
  // new state.
  enabled_ = enabled;
  if (Engine::HasCurrent()) Engine::Current().OnComponentEnabledChanged(this);
}

SequenceHandle Component::StartSequence(Sequence sequence) {
  if (!Engine::HasCurrent()) return {};
  // Deactivation ends an object's sequences, so an inactive object cannot start one: nothing
  // would ever end it.
  if (object_ && object_->scene() && object_->scene()->live() && !object_->activeInHierarchy()) {
    Log::Warning("Sequence couldn't be started because the object '" + object_->name() + "' is inactive");
    return {};
  }
  return Engine::Current().sequences().Start(this, std::move(sequence));
}
void Component::StopSequence(SequenceHandle& handle) {
  if (Engine::HasCurrent() && !handle.empty()) Engine::Current().sequences().Stop(handle.id);
  // The handle is cleared even when no engine exists, so the caller's copy does not go on naming a
  // stopped sequence.
  handle = {};
}
void Component::StopAllSequences() {
  if (Engine::HasCurrent()) Engine::Current().sequences().StopAllFor(this);
}

void Component::InvokeImpl(void (Component::*m)(), float delay) {
  if (Engine::HasCurrent()) Engine::Current().AddDelayedCall(this, m, delay);
}
void Component::CancelInvokeImpl(void (Component::*m)()) {
  if (Engine::HasCurrent()) Engine::Current().CancelDelayedCalls(this, m);
}
bool Component::IsInvokingImpl(void (Component::*m)()) const {
  return Engine::HasCurrent() && Engine::Current().HasDelayedCall(this, m);
}

// ---- transform ----

void Transform::Touch() {
  // World placement depends on the ancestors, so the whole subtree is marked as changed. A
  // setter's cost therefore grows with the number of descendants.
  ++version_;
  for (auto* c : children_) c->Touch();
}

uint64_t Transform::version() const { return version_; }

void Transform::SetParent(Transform* parent, bool keepWorld) {
  if (parent == parent_ || parent == this) return;
  for (Transform* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  // The world placement must be read before the links change, since it is computed through
  // parent_.
  const Vec3 wp = position();
  const Quat wr = rotation();
  const Vec3 ws = lossyScale();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (keepWorld) {
    SetPosition(wp);
    SetRotation(wr);
    // Scale is divided axis by axis: world 6 under a parent of 2 gives local 3. An axis where the
    // parent's scale is zero keeps the world value, avoiding a division by zero.
    const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
    localScale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z};
  }
  // localScale_ was written directly, and without keepWorld nothing has been touched yet, so the
  // new version is announced here.
  Touch();
  // A child lives in its parent's scene, so that it goes (or survives a load) with it.
  Scene* from = object().scene_;
  // Detaching to no parent leaves `to` null, and the object stays in the scene it was in.
  Scene* to = parent_ ? parent_->object().scene_ : nullptr;
  if (from && to && from != to && from->live() && to->live()) {
    // Moves the whole subtree, handing what Release returns straight to Adopt. An object that is
    // not in `from` is passed over, but its children are still visited.
    auto move = [from, to](auto& self, Transform* t) -> void {
      if (t->object().scene_ == from) to->Adopt(from->Release(&t->object()));
      for (auto* c : t->children_) self(self, c);
    };
    move(move, this);
  }
  // Comes last because it can run component callbacks, which should find the links, placement and
  // scene already settled. An object without a parent counts as having an active one.
  object().UpdateActiveInHierarchy(parent_ ? parent_->object().activeInHierarchy() : true);
}

// Walks the path one part at a time. An empty path gives this transform, empty parts are skipped
// ("A//B" equals "A/B"), and ".." at the root gives null. The first child with a matching name is
// taken without backtracking, so a second sibling of that name is not searched.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    if (part == "..") next = cur->parent_;
    else if (part == "." || part.empty()) next = cur;
    else
      for (auto* c : cur->children_)
        if (c->object().name() == part) {
          next = c;
          break;
        }
    if (!next) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

void Transform::SetLocalPosition(const Vec3& p) {
  localPosition_ = p;
  Touch();
}
void Transform::SetLocalRotation(const Quat& q) {
  localRotation_ = glm::normalize(q);
  // The stored angles no longer describe this rotation, so reads must go back to ToEuler.
  hasEulerHint_ = false;
  Touch();
}
void Transform::SetLocalScale(const Vec3& s) {
  localScale_ = s;
  Touch();
}

// Scale is applied first, then rotation, then translation. Nothing is cached: each call multiplies
// up to the root, so deep hierarchies cost more.
Mat4 Transform::localToWorld() const {
  Mat4 m = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
           glm::scale(Mat4(1.0f), localScale_);
  return parent_ ? parent_->localToWorld() * m : m;
}
Mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

Vec3 Transform::position() const {
  // Its own rotation and scale do not move a transform's origin, so the parent's matrix is enough.
  return parent_ ? Vec3(parent_->localToWorld() * Vec4(localPosition_, 1.0f)) : localPosition_;
}
Quat Transform::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }
// A plain product per axis that ignores rotations between the levels, so it is approximate when a
// rotated child sits under a non-uniform scale.
Vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

void Transform::SetPosition(const Vec3& p) {
  localPosition_ = parent_ ? Vec3(parent_->worldToLocal() * Vec4(p, 1.0f)) : p;
  Touch();
}
void Transform::SetRotation(const Quat& q) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

static float Wrap360(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  if (a >= 360.0f) a -= 360.0f;
  return a;
}

Vec3 Transform::localEulerAngles() const {
  // Many angle triples give one rotation: after setting (100, 0, 0), ToEuler would answer (80,
  // 180, 180). The angles as set are preferred, wrapped into range, so 450 reads as 90.
  if (hasEulerHint_) return {Wrap360(localEulerHint_.x), Wrap360(localEulerHint_.y), Wrap360(localEulerHint_.z)};
  return ToEuler(localRotation_);
}
Vec3 Transform::eulerAngles() const {
  if (!parent_) return localEulerAngles();
  const Quat r = rotation();
  // An exact comparison on purpose: once this transform or an ancestor turns, the stored angles
  // stop applying. The initial all-zero quaternion matches no unit rotation, so there is no hint
  // until one is set.
  if (r == worldHintRotation_) return {Wrap360(worldEulerHint_.x), Wrap360(worldEulerHint_.y), Wrap360(worldEulerHint_.z)};
  // Under an unrotated parent the world angles are the local ones as written (a lever placed in
  // a switch at its off angle must read back as exactly that angle).
  if (hasEulerHint_ && parent_->rotation() == Quat(1, 0, 0, 0)) return localEulerAngles();
  return ToEuler(r);
}
void Transform::SetLocalEulerAngles(const Vec3& d) {
  // Written directly, since SetLocalRotation would drop the hint being stored here.
  localRotation_ = Euler(d);
  localEulerHint_ = d;
  hasEulerHint_ = true;
  Touch();
}
void Transform::SetEulerAngles(const Vec3& d) {
  if (!parent_) return SetLocalEulerAngles(d);
  SetRotation(Euler(d));
  worldEulerHint_ = d;
  // Read back rather than taken from Euler(d): going through the parent's inverse and back can
  // change the last bits, and eulerAngles compares exactly.
  worldHintRotation_ = rotation();
}

void Transform::Translate(const Vec3& delta, bool worldSpace) {
  SetPosition(position() + (worldSpace ? delta : rotation() * delta));
}
void Transform::Rotate(const Vec3& e, bool worldSpace) {
  const Quat r = Euler(e);
  // Multiplying on the left turns about the world axes, on the right about the object's own. Both
  // setters drop the angle hint.
  if (worldSpace) SetRotation(r * rotation());
  else SetLocalRotation(localRotation_ * r);
}
void Transform::LookAt(const Vec3& p, const Vec3& up) { SetRotation(LookRotation(p - position(), up)); }

Vec3 Transform::TransformPoint(const Vec3& p) const { return Vec3(localToWorld() * Vec4(p, 1.0f)); }
Vec3 Transform::InverseTransformPoint(const Vec3& p) const { return Vec3(worldToLocal() * Vec4(p, 1.0f)); }
// Directions use the rotation alone, so unlike points they keep their length and ignore position
// and scale.
Vec3 Transform::TransformDirection(const Vec3& d) const { return rotation() * d; }
Vec3 Transform::InverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }

// ---- scene object ----

SceneObject::SceneObject(std::string name) : name_(std::move(name)) {
  auto t = std::make_unique<Transform>();
  t->object_ = this;
  t->created_ = true;
  // transform_ is a plain pointer to the first entry of components_, which owns it. The transform
  // is marked as created from the start.
  transform_ = t.get();
  components_.push_back(std::move(t));
}

SceneObject::~SceneObject() {
  // Both neighbours hold plain pointers to this transform, so they must be unlinked here. Children
  // are left without a parent, not destroyed.
  if (transform_ && transform_->parent_) std::erase(transform_->parent_->children_, transform_);
  if (transform_)
    for (auto* c : transform_->children_) c->parent_ = nullptr;
}

std::string SceneObject::path() const {
  std::string p;
  for (const Transform* t = transform_; t; t = t->parent()) p = "/" + t->object().name() + p;
  return p;
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  const Transform* parent = transform_->parent();
  UpdateActiveInHierarchy(parent ? parent->object().activeInHierarchy() : true);
}

namespace {
// Children are walked from a copy kept here: the calls on the way may re-parent or destroy them
// (and this object). Shared by the nested walks, so it stops allocating once it has grown.
struct WalkEntry {
  Transform* t;
  Liveness::Handle h;
};
std::vector<WalkEntry>& WalkStack() {
  static std::vector<WalkEntry> s;
  return s;
}
}  // namespace

// Brings this object and its descendants in line with the parent's state. Engine calls on the way
// may destroy this object, so a handle is taken first and checked after each of them, before
// members are used again.
void SceneObject::UpdateActiveInHierarchy(bool parentActive) {
  const bool now = parentActive && activeSelf_;
  const bool live = scene_ && scene_->live();
  const Liveness::Handle self = handle();
  // False when this object was destroyed by one of the calls.
  auto walkChildren = [&](bool forceInactive) {
    auto& stack = WalkStack();
    // Nested walks push above `end` and cut back to their own `begin`, so this range stays intact.
    // Growth can move the storage, which is why entries are reached by index and copied out.
    const size_t begin = stack.size();
    for (auto* c : transform_->children_) stack.push_back({c, c->handle()});
    const size_t end = stack.size();
    for (size_t i = begin; i < end; ++i) {
      const WalkEntry e = stack[i];
      if (!Liveness::Alive(e.h) || e.t->parent_ != transform_) continue;  // gone or moved away
      // While this object is going inactive its own flag is still true, so false is passed by
      // force. Otherwise the flag is read afresh for each child, because a callback may have
      // changed it.
      e.t->object().UpdateActiveInHierarchy(forceInactive ? false : activeInHierarchy_);
      if (!Liveness::Alive(self)) {
        stack.resize(begin);
        return false;
      }
    }
    stack.resize(begin);
    return true;
  };
  if (now != activeInHierarchy_) {
    if (now) {
      // Activation runs from parent to child, the reverse of deactivation: the flag is set and the
      // engine told before the children follow below.
      activeInHierarchy_ = true;
      if (live && Engine::HasCurrent()) Engine::Current().OnObjectActivation(*this, true);
      if (!Liveness::Alive(self)) return;
    } else {
      // Children go dark first so that their OnDisable sees a consistent parent.
      if (!walkChildren(true)) return;
      activeInHierarchy_ = false;
      if (live && Engine::HasCurrent()) Engine::Current().OnObjectActivation(*this, false);
      return;
    }
  }
  // Also reached when this object's state did not change, so that children out of step with it are
  // corrected.
  walkChildren(false);
}

Component* SceneObject::AddComponent(const ComponentKind& kind) {
  if (!kind.create) return nullptr;
  // Asking again for a one-per-object kind returns the existing component instead of failing.
  if (kind.singleOnObject && GetComponent(kind)) return GetComponent(kind);
  Component* c = kind.create();
  // Must be set before registration, since OnCreate can run inside that call and may use object().
  c->object_ = this;
  components_.emplace_back(c);
  if (scene_ && scene_->live() && Engine::HasCurrent()) Engine::Current().RegisterComponent(c);
  return c;
}

// Returns the first match in the order components were added. Derived kinds match their base, and
// components already marked for destruction are skipped.
Component* SceneObject::GetComponent(const ComponentKind& kind) const {
  for (auto& c : components_)
    if (!c->destroyRequested() && c->kind().IsA(kind)) return c.get();
  return nullptr;
}

Component* SceneObject::GetComponentInChildren(const ComponentKind& kind, bool includeInactive) const {
  // Activity filters the search only in a live scene. Elsewhere objects may not have been
  // activated yet, as the flag starts false, and the filter would hide them.
  if (!includeInactive && !activeInHierarchy_ && scene_ && scene_->live()) return nullptr;
  if (auto* c = GetComponent(kind)) return c;
  for (auto* t : transform_->children_)
    if (auto* c = t->object().GetComponentInChildren(kind, includeInactive)) return c;
  return nullptr;
}

// Same order and activity rule as GetComponentInChildren, but gathers each match. Results are
// appended, so `out` is not cleared first.
void SceneObject::CollectInChildren(const ComponentKind& kind, bool includeInactive,
                                    std::vector<Component*>& out) const {
  if (!includeInactive && !activeInHierarchy_ && scene_ && scene_->live()) return;
  for (auto& c : components_)
    if (!c->destroyRequested() && c->kind().IsA(kind)) out.push_back(c.get());
  for (auto* t : transform_->children_) t->object().CollectInChildren(kind, includeInactive, out);
}

}  // namespace engine
