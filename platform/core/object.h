// Scene objects, transforms and components: the object model every facility and the game build on.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/math.h"
#include "core/ref.h"
#include "core/sequence.h"

namespace engine {

class Component;
class SceneObject;
class Transform;
class Scene;
class Engine;
class Collider;
template <class T>
class Schema;
struct SchemaData;

// The run-time description of a component class: its name, base, factory and schema hook.
struct ComponentKind {
  const char* name = "";
  const ComponentKind* base = nullptr;
  Component* (*create)() = nullptr;                     // null for abstract kinds
  void (*describe)(SchemaData& schema) = nullptr; // fills the kind's schema
  int index = -1;                                       // dense id, for per-kind registries
  bool singleOnObject = false;                          // Transform-like: one per object

  bool IsA(const ComponentKind& other) const {
    for (const ComponentKind* k = this; k; k = k->base)
      if (k == &other) return true;
    return false;
  }
};

// All kinds known to this program. Each library lists its kinds in an explicit registration call
// (its kinds.cpp); programs call the libraries' calls at start-up, so nothing depends on the
// linker keeping static initialisers.
class Kinds {
 public:
  static void Register(ComponentKind& kind);
  // Registers T's kind (defined with GLOAM_REGISTER in T's .cpp) and returns it.
  template <class T>
  static ComponentKind& Add() {
    Register(T::StaticKind());
    return T::StaticKind();
  }
  static const ComponentKind* Find(std::string_view name);
  static const std::vector<ComponentKind*>& All();
};

// Declares a component class's kind. Place in the class body, public section:
//   GLOAM_COMPONENT(HealthBar, engine::Component)
// define it in exactly one .cpp with GLOAM_REGISTER(HealthBar), and list it in the folder's
// kinds.cpp (`engine::Kinds::Add<HealthBar>();`); the build refuses a kind that is not listed.
#define GLOAM_COMPONENT(Type, BaseType)                                             \
 public:                                                                            \
  using Base = BaseType;                                                            \
  static ::engine::ComponentKind& StaticKind();                                     \
  const ::engine::ComponentKind& kind() const override { return StaticKind(); }

// Kinds defined inside a test or benchmark program (whose own objects are always linked)
// register themselves at start-up; the build defines GLOAM_PROGRAM_KINDS for those sources.
#if defined(GLOAM_PROGRAM_KINDS)
#define GLOAM_REGISTER_IN_PROGRAM(Type)                                              \
  namespace {                                                                        \
  [[maybe_unused]] const bool gloam_registered_##Type = [] {                         \
    ::engine::Kinds::Register(Type::StaticKind());                                   \
    return true;                                                                     \
  }();                                                                               \
  }
#else
#define GLOAM_REGISTER_IN_PROGRAM(Type)
#endif

#define GLOAM_REGISTER_IMPL(Type, Name, Creator, Describer)                          \
  ::engine::ComponentKind& Type::StaticKind() {                                      \
    static ::engine::ComponentKind k{Name, &Type::Base::StaticKind(), Creator,       \
                                     Describer};                                     \
    return k;                                                                        \
  }                                                                                  \
  GLOAM_REGISTER_IN_PROGRAM(Type)

// A concrete kind with `static void Describe(engine::Schema<Type>&)`.
#define GLOAM_REGISTER(Type)                                                          \
  GLOAM_REGISTER_IMPL(                                                                \
      Type, #Type, []() -> ::engine::Component* { return new Type(); },               \
      [](::engine::SchemaData& d) {                                                    \
        ::engine::Schema<Type> s(d);                                                    \
        Type::Describe(s);                                                              \
      })
// An abstract kind (a base other kinds derive from); searchable, not creatable.
#define GLOAM_REGISTER_ABSTRACT(Type) GLOAM_REGISTER_IMPL(Type, #Type, nullptr, nullptr)

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  static ComponentKind& StaticKind();
  virtual const ComponentKind& kind() const { return StaticKind(); }

  // Lifecycle, called by the engine where overridden. Only enabled components on active objects
  // get per-frame, per-step and touch calls.
  virtual void OnCreate() {}
  virtual void OnStart() {}
  virtual void OnUpdate() {}
  virtual void OnPhysicsStep() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider& other) {}
  virtual void OnTriggerExit(Collider& other) {}
  virtual void OnContactEnter(Collider& other) {}
  virtual void OnContactExit(Collider& other) {}

  SceneObject& object() const { return *object_; }
  Transform& transform() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and on an object active in the hierarchy.
  bool isActiveAndEnabled() const;

  template <class T>
  T* Get() const;
  template <class T>
  T* GetInChildren(bool includeInactive = false) const;

  // Sequences: the first step runs inside this call. Owned by this component; ended when it stops
  // itself, is stopped, or the object is deactivated or destroyed.
  SequenceHandle StartSequence(Sequence sequence);
  void StopSequence(SequenceHandle& handle);  // harmless when ended or empty
  void StopAllSequences();

  // Calls `method` on this component after `delaySeconds` of scaled time.
  template <class T>
  void Invoke(void (T::*method)(), float delaySeconds) {
    InvokeImpl(static_cast<void (Component::*)()>(method), delaySeconds);
  }
  template <class T>
  void CancelInvoke(void (T::*method)()) {
    CancelInvokeImpl(static_cast<void (Component::*)()>(method));
  }
  void CancelInvoke() { CancelInvokeImpl(nullptr); }
  template <class T>
  bool IsInvoking(void (T::*method)()) const {
    return IsInvokingImpl(static_cast<void (Component::*)()>(method));
  }

 private:
  friend class SceneObject;
  friend class Engine;
  void InvokeImpl(void (Component::*method)(), float delay);
  void CancelInvokeImpl(void (Component::*method)());
  bool IsInvokingImpl(void (Component::*method)()) const;

  SceneObject* object_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;       // OnCreate has run
  bool started_ = false;       // OnStart has run
  bool enabledCalled_ = false; // OnEnable ran and OnDisable not since
  bool registered_ = false;
  size_t regIndex_ = 0;        // position in the engine's creation-order list
  // Positions in the engine's per-kind lists (one per level of the kind chain, most derived
  // first) and in its pending-start list, so leaving them costs O(1).
  static constexpr int kMaxKindDepth = 8;
  uint32_t kindSlot_[kMaxKindDepth] = {};
  uint32_t startSlot_ = UINT32_MAX;
  uint64_t order_ = 0;         // creation order
};

class Transform : public Component {
  GLOAM_COMPONENT(Transform, Component)
 public:
  Transform* parent() const { return parent_; }
  // Keeps the world placement when `keepWorld` (as a re-parent in the hierarchy would).
  void SetParent(Transform* parent, bool keepWorld = true);
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const { return children_[i]; }
  // Child by name, or by a path of names "A/B/C"; null when none.
  Transform* Find(std::string_view path) const;
  Transform* root();

  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  const Vec3& localScale() const { return localScale_; }
  void SetLocalPosition(const Vec3& p);
  void SetLocalRotation(const Quat& q);
  void SetLocalScale(const Vec3& s);

  Vec3 position() const;
  Quat rotation() const;
  Vec3 lossyScale() const;
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& q);

  // Euler angles in degrees, each in [0, 360); an angle that was set reads back exactly as set
  // while the rotation is unchanged.
  Vec3 localEulerAngles() const;
  Vec3 eulerAngles() const;
  void SetLocalEulerAngles(const Vec3& degrees);
  void SetEulerAngles(const Vec3& degrees);

  Vec3 forward() const { return rotation() * kForward; }
  Vec3 right() const { return rotation() * kRight; }
  Vec3 up() const { return rotation() * kUp; }

  void Translate(const Vec3& delta, bool worldSpace = false);
  void Rotate(const Vec3& eulerDegrees, bool worldSpace = false);
  void LookAt(const Vec3& worldPoint, const Vec3& up = kUp);

  Mat4 localToWorld() const;
  Mat4 worldToLocal() const;
  Vec3 TransformPoint(const Vec3& p) const;
  Vec3 InverseTransformPoint(const Vec3& p) const;
  Vec3 TransformDirection(const Vec3& d) const;
  Vec3 InverseTransformDirection(const Vec3& d) const;

  // Bumped on every change of this transform or an ancestor; lets back ends skip clean objects.
  uint64_t version() const;

 private:
  friend class SceneObject;
  friend class Engine;
  void Touch();
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
  Vec3 localEulerHint_{0, 0, 0};
  bool hasEulerHint_ = true;
  // World angles as set on a child; they read back while the world rotation is still this one.
  Vec3 worldEulerHint_{0, 0, 0};
  Quat worldHintRotation_{0, 0, 0, 0};
  uint64_t version_ = 1;
};

class SceneObject : public Object {
 public:
  explicit SceneObject(std::string name = "Object");
  ~SceneObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }
  // Static objects feed the navmesh bake and never move.
  bool isStatic() const { return static_; }
  void SetStatic(bool s) { static_ = s; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& transform() { return *transform_; }
  const Transform& transform() const { return *transform_; }
  Scene* scene() const { return scene_; }
  // Full path from the scene root, "/A/B".
  std::string path() const;

  // Adds a component at run time; its OnCreate (and OnEnable) run inside the call when the
  // object is active.
  template <class T>
  T* Add() {
    return static_cast<T*>(AddComponent(T::StaticKind()));
  }
  Component* AddComponent(const ComponentKind& kind);
  template <class T>
  T* Get() const {
    return static_cast<T*>(GetComponent(T::StaticKind()));
  }
  template <class T>
  std::vector<T*> GetAll() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->destroyRequested() && c->kind().IsA(T::StaticKind())) out.push_back(static_cast<T*>(c.get()));
    return out;
  }
  // On this object or a descendant, depth first; inactive ones only when `includeInactive`.
  template <class T>
  T* GetInChildren(bool includeInactive = false) const {
    return static_cast<T*>(GetComponentInChildren(T::StaticKind(), includeInactive));
  }
  template <class T>
  std::vector<T*> GetAllInChildren(bool includeInactive = false) const {
    std::vector<Component*> raw;
    CollectInChildren(T::StaticKind(), includeInactive, raw);
    std::vector<T*> out;
    for (auto* c : raw) out.push_back(static_cast<T*>(c));
    return out;
  }
  template <class T>
  T* GetInParent() const {
    for (const Transform* t = &transform(); t; t = t->parent())
      if (auto* c = t->object().Get<T>()) return c;
    return nullptr;
  }
  Component* GetComponent(const ComponentKind& kind) const;
  Component* GetComponentInChildren(const ComponentKind& kind, bool includeInactive) const;
  void CollectInChildren(const ComponentKind& kind, bool includeInactive,
                         std::vector<Component*>& out) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Scene;
  friend class Engine;
  friend class Component;
  friend class Transform;
  void UpdateActiveInHierarchy(bool parentActive);

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool static_ = false;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // becomes true when placed in a scene
  bool dontDestroyOnLoad_ = false;
  Scene* scene_ = nullptr;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::Get() const {
  return object_->Get<T>();
}
template <class T>
T* Component::GetInChildren(bool includeInactive) const {
  return object_->GetInChildren<T>(includeInactive);
}

}  // namespace engine
