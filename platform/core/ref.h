// Ref<T>: the only way to hold another object or component. Present while assigned and its target
// is not destroyed; a destroyed target reads as absent and never dangles.
#pragma once
#include <cstdint>
#include <vector>

namespace engine {

// Liveness slots shared by every object and component. Slots are reused with a new generation,
// so a stale Ref can never see a newer target. Main thread only.
class Liveness {
 public:
  struct Handle {
    uint32_t slot = 0;
    uint32_t generation = 0;
  };
  static Handle Acquire();
  static void Release(Handle h);
  static bool Alive(Handle h) {
    return h.generation != 0 && h.slot < generations_.size() && generations_[h.slot] == h.generation;
  }

 private:
  static std::vector<uint32_t> generations_;
  static std::vector<uint32_t> free_;
};

class Object;

// Anything a Ref can point at (SceneObject, Component).
class Object {
 public:
  Object() : handle_(Liveness::Acquire()) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { Liveness::Release(handle_); }
  Liveness::Handle handle() const { return handle_; }
  // True once destruction has been requested (the object still exists until it is carried out).
  bool destroyRequested() const { return destroyRequested_; }

 protected:
  friend class Engine;
  friend class Scene;
  Liveness::Handle handle_;
  bool destroyRequested_ = false;
  bool destroying_ = false;  // teardown under way: destroys requested from its own calls are no-ops
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { Set(target); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) {
    Set(other.get());
  }
  Ref& operator=(T* target) {
    Set(target);
    return *this;
  }

  // Present: assigned and the target not destroyed.
  bool present() const { return ptr_ && Liveness::Alive(handle_); }
  explicit operator bool() const { return present(); }
  T* get() const { return present() ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  void reset() { ptr_ = nullptr, handle_ = {}; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* o) const { return get() == o; }

 private:
  void Set(T* target) {
    ptr_ = target;
    handle_ = target ? static_cast<const Object*>(target)->handle() : Liveness::Handle{};
  }
  T* ptr_ = nullptr;
  Liveness::Handle handle_;
};

}  // namespace engine
