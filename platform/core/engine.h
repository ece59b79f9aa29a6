// The engine: owns the scenes and runs the frame in a fixed order (scene change, time, input,
// starts, physics steps, updates, delayed calls and sequences, agents and animation, destroys,
// render and audio sync).
#pragma once
#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "core/object.h"
#include "core/screen.h"
#include "core/time.h"

namespace engine {

class Scene;

// A facility's per-engine world (physics, navigation, audio, render, ...). Facilities register
// a factory; the engine creates one of each and calls them at their points in the frame.
class Subsystem {
 public:
  virtual ~Subsystem() = default;
  virtual void OnInput() {}                       // step 3
  virtual void OnPhysicsStep(float dt) {}         // step 5, after components' OnPhysicsStep
  virtual void OnFrameAdvance(float dt) {}        // step 8 (agents, animation)
  virtual void OnRender() {}                      // step 10, window runs
  virtual void OnAudioSync() {}                   // step 10
  virtual void OnSceneUnloading(Scene& scene) {}  // before the old scene's objects go
  virtual void OnSceneActivated(Scene& scene) {}  // after the new scene's objects exist
  virtual void OnComponentDestroyed(Component& c) {}
  virtual void OnObjectActiveChanged(SceneObject& o) {}
  int order = 0;                                  // lower runs first within a step; set from the factory
};

// A facility's world factory, registered by the facility's registration call. `order` is the
// world's place in every frame step (lower first), stated by the facility itself: the engine
// creates and calls the worlds by it, whatever the order of registration.
struct SubsystemFactory {
  const char* name;
  int order;
  std::unique_ptr<Subsystem> (*create)(Engine&);
};
void RegisterSubsystem(const SubsystemFactory& factory);

struct EngineOptions {
  bool headless = true;
  std::string contentDir;  // defaults to the build's content folder
  std::string prefsDir;    // empty: the platform's per-user pref folder
  uint64_t seed = 0;
  bool seedSet = false;
  // Window runs load truly in the background; every other run has a load finish at the end of
  // the frame that asked for it, so a scene arrives at the same frame on any machine.
  bool backgroundLoads = false;
};

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  static Engine& Current();
  static bool HasCurrent();
  // Makes `engine` the current one until the scope ends, as its frame does: for code outside a
  // frame that holds more than one engine (tests, tools).
  class Scope {
   public:
    explicit Scope(Engine& engine);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    Engine* previous_;
  };

  // One frame of `realSeconds` of real time.
  void Frame(float realSeconds);
  const EngineOptions& options() const { return options_; }

  template <class T>
  T* GetSubsystem() const {
    // The search runs once per kind; later calls (every query, every frame) are an index.
    const size_t slot = SubsystemSlot<T>();
    if (slot < subsystemCache_.size() && subsystemCache_[slot]) return static_cast<T*>(subsystemCache_[slot]);
    for (auto& s : subsystems_)
      if (auto* p = dynamic_cast<T*>(s.get())) {
        if (subsystemCache_.size() <= slot) subsystemCache_.resize(slot + 1, nullptr);
        subsystemCache_[slot] = p;
        return p;
      }
    return nullptr;
  }

  // The active scene (never null; an empty one before any load).
  Scene& scene() { return *scene_; }
  SceneObject* CreateObject(std::string name, Transform* parent = nullptr);
  // Destroys at the end of this frame, or after `delay` scaled seconds.
  void Destroy(Object* target, float delay = 0);
  // Destroys now: OnDisable and OnDestroy run inside the call.
  void DestroyImmediate(Object* target);
  void MarkSurviveLoads(SceneObject& o);

  // Component searches over the per-kind registries (O(n-of-kind)).
  Component* FindFirst(const ComponentKind& kind) const;  // active object, enabled or not
  void FindAll(const ComponentKind& kind, std::vector<Component*>& out) const;
  const std::vector<Component*>& AllOfKind(const ComponentKind& kind) const;
  SceneObject* FindObject(std::string_view pathOrName) const;

  // Scene management.
  class Scenes& scenes() { return *scenesMgr_; }

  // Internal, for the loader and facilities.
  // Adds a component of a live scene to the registries; with `lifecycle`, runs OnCreate and
  // OnEnable when its object is active.
  void RegisterComponent(Component* c, bool lifecycle = true);
  // Moves freshly built (not yet live) objects into the current scene, under `parent` when
  // given, and runs their OnCreate/OnEnable.
  void AdoptBuilt(std::vector<std::unique_ptr<SceneObject>> objects, Transform* parent);
  void OnComponentEnabledChanged(Component* c);
  void OnObjectActivation(SceneObject& o, bool nowActive);
  void ActivateScene(std::unique_ptr<Scene> scene);
  const std::vector<std::unique_ptr<Subsystem>>& subsystems() const { return subsystems_; }
  class SequenceScheduler& sequences() { return *sequences_; }
  void AddDelayedCall(Component* c, void (Component::*m)(), float delay);
  void CancelDelayedCalls(Component* c, void (Component::*m)());
  bool HasDelayedCall(const Component* c, void (Component::*m)()) const;
  Scene& persistentScene() { return *persistent_; }
  ScreenState& screen() { return screen_; }  // through Screen, the one reader and writer

  // A facility's state that belongs to an engine but is no world (the quality level, the scene's
  // render settings, the layer names): one T per engine, made from T's default on first use and
  // kept until the engine goes. Slots never move, so a loader thread may read them.
  template <class T>
  T& State() {
    const size_t slot = StateSlot<T>();
    if (void* p = states_[slot].ptr.load(std::memory_order_acquire)) return *static_cast<T*>(p);
    return *static_cast<T*>(MakeState(slot, [] { return static_cast<void*>(new T()); },
                                      [](void* p) { delete static_cast<T*>(p); }));
  }

  // Test and app hooks around the frame.
  std::function<void()> onInput;  // step 3, after subsystems' OnInput
  std::function<void()> onFrameEnd;  // after the last step (records, reports)
  bool quitRequested = false;

 private:
  void RunStarts();
  void RunPhysicsSteps();
  void RunUpdates();
  void RunDelayedCalls();
  void RunDestroys();
  void DestroyObjectNow(SceneObject* o);
  void DestroyComponentNow(Component* c);
  void CompactRegistries();
  void CompactStarts();
  void Unregister(Component* c);
  void RunCreateEnable(SceneObject& o);
  void TearDown(SceneObject* o, std::vector<SceneObject*>& subtree);
  void UnloadScene(Scene& scene);

  static size_t NextSubsystemSlot();
  template <class T>
  static size_t SubsystemSlot() {
    static const size_t slot = NextSubsystemSlot();
    return slot;
  }
  static size_t NextStateSlot();
  template <class T>
  static size_t StateSlot() {
    static const size_t slot = NextStateSlot();
    return slot;
  }
  void* MakeState(size_t slot, void* (*make)(), void (*destroy)(void*));
  struct StateSlotData {
    std::atomic<void*> ptr{nullptr};
    void (*destroy)(void*) = nullptr;
  };
  static constexpr size_t kMaxStates = 32;
  std::array<StateSlotData, kMaxStates> states_;

  EngineOptions options_;
  std::vector<std::unique_ptr<Subsystem>> subsystems_;
  mutable std::vector<void*> subsystemCache_;  // by SubsystemSlot<T>(), filled on first lookup
  std::unique_ptr<Scene> scene_;
  std::unique_ptr<Scene> persistent_;
  ScreenState screen_;
  std::unique_ptr<class Scenes> scenesMgr_;
  std::unique_ptr<class SequenceScheduler> sequences_;

  std::vector<Component*> all_;          // creation order
  std::vector<Component*> pendingStart_;
  std::vector<Component*> empty_;
  std::vector<std::vector<Component*>> byKind_;
  bool registriesDirty_ = false;

  struct Delayed {
    Component* target;
    Liveness::Handle handle;
    void (Component::*method)();
    float when;
    uint64_t order;
  };
  std::vector<Delayed> delayed_;
  std::vector<Delayed> delayedScratch_;
  struct PendingDestroy {
    Object* target;
    Liveness::Handle handle;
    float when;  // scaled time; <= now means this frame
  };
  std::vector<PendingDestroy> destroys_;
  std::vector<PendingDestroy> destroysScratch_;
  float physicsAccumulator_ = 0;
  uint64_t nextOrder_ = 1;
  Engine* previous_ = nullptr;
};

// Convenience for game code (act on the current engine).
template <class T>
T* FindFirst() {
  return static_cast<T*>(Engine::Current().FindFirst(T::StaticKind()));
}
template <class T>
std::vector<T*> FindAll() {
  std::vector<Component*> raw;
  Engine::Current().FindAll(T::StaticKind(), raw);
  std::vector<T*> out;
  out.reserve(raw.size());
  for (auto* c : raw) out.push_back(static_cast<T*>(c));
  return out;
}
inline void Destroy(Object* target, float delay = 0) { Engine::Current().Destroy(target, delay); }
inline void DestroyImmediate(Object* target) { Engine::Current().DestroyImmediate(target); }
inline void DontDestroyOnLoad(SceneObject& o) { Engine::Current().MarkSurviveLoads(o); }
SceneObject* CreateObject(std::string name, Transform* parent = nullptr);

}  // namespace engine
