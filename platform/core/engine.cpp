// The frame loop and object lifetime: registries, lifecycle calls, destroys, scene replacement.
#include "core/engine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include "core/log.h"
#include "core/random.h"
#include "core/scene.h"
#include "core/sequence_scheduler.h"

namespace engine {

// Runs the frame and carries components through their lives. RegisterComponent puts a component in
// the registries, OnCreate and OnEnable follow there or in RunCreateEnable, and RunStarts must
// call OnStart before physics steps and updates reach it. Destroy queues a request that
// RunDestroys carries out late in the frame; Unregister leaves null entries, which
// CompactRegistries removes once the frame's loops are done. Lifecycle calls may create or destroy
// objects, so the loops around them go by index and check Liveness handles afterwards. The clock
// and the current engine are static, shared by the engines of one process.
Time::State Time::s_;

namespace {
Engine* g_current = nullptr;
// Built on first call, so it is ready even if a registration runs during the static initialization
// of another source.
std::vector<SubsystemFactory>& Factories() {
  static std::vector<SubsystemFactory> f;
  return f;
}
// At 131072 seconds neighbouring floats are 1/64 s apart, about a whole 60 Hz frame, so adding
// deltas in float would make the clock drift.
double g_time = 0, g_realTime = 0;  // double accumulators behind the float Time values
}  // namespace

// The first factory of a name wins and repeats are ignored. An engine reads the list in its
// constructor, so later registrations do not reach it.
void RegisterSubsystem(const SubsystemFactory& factory) {
  auto& f = Factories();
  for (auto& e : f)
    if (std::string_view(e.name) == factory.name) return;
  f.push_back(factory);
}

// Needs a current engine; ask HasCurrent first where there may be none.
Engine& Engine::Current() { return *g_current; }

size_t Engine::NextSubsystemSlot() {
  static size_t next = 0;
  return next++;
}

// Atomic because two different state types may be first used on two threads at once. Slots 0 to 31
// fit the fixed array; a 33rd type aborts instead of writing past it.
size_t Engine::NextStateSlot() {
  static std::atomic<size_t> next{0};
  const size_t slot = next++;
  if (slot >= kMaxStates) {
    Log::Error("more kinds of engine state than " + std::to_string(kMaxStates) + "; raise kMaxStates");
    std::abort();
  }
  return slot;
}

// Slow path of State. The pointer is checked again under the lock, since another thread may have
// made the state meanwhile. The mutex is not recursive, so make must not itself ask for a state
// that has yet to be made.
void* Engine::MakeState(size_t slot, void* (*make)(), void (*destroy)(void*)) {
  static std::mutex making;
  std::lock_guard lock(making);
  if (void* p = states_[slot].ptr.load(std::memory_order_acquire)) return p;
  void* p = make();
  states_[slot].destroy = destroy;
  // The release store pairs with the acquire load in State: a thread that sees the pointer also
  // sees the finished object.
  states_[slot].ptr.store(p, std::memory_order_release);
  return p;
}
bool Engine::HasCurrent() { return g_current != nullptr; }

// Scopes nest: each remembers the engine before it, so they must end in reverse order. The
// scheduler pointer has to move together with the engine.
Engine::Scope::Scope(Engine& engine) : previous_(g_current) {
  g_current = &engine;
  SequenceScheduler::current = engine.sequences_.get();
}
Engine::Scope::~Scope() {
  g_current = previous_;
  SequenceScheduler::current = previous_ ? previous_->sequences_.get() : nullptr;
}

SceneObject* CreateObject(std::string name, Transform* parent) {
  return Engine::Current().CreateObject(std::move(name), parent);
}

Engine::Engine(EngineOptions options) : options_(std::move(options)) {
  previous_ = g_current;
  // Set before scenes and subsystems are built, so code they run can already call Engine::Current.
  g_current = this;
  Time::s_ = Time::State{};
  g_time = g_realTime = 0;
  if (options_.seedSet) Random::Seed(options_.seed);
  sequences_ = std::make_unique<SequenceScheduler>();
  SequenceScheduler::current = sequences_.get();
  scene_ = std::make_unique<Scene>("", -1);
  scene_->SetLive(true);
  persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", -1);
  persistent_->SetLive(true);
  scenesMgr_ = std::make_unique<Scenes>(*this);
  scenesMgr_->SetLoadTiming(options_.backgroundLoads ? LoadTiming::kBackground : LoadTiming::kFrameEnd);
  // A copy, so sorting leaves the shared list alone. The stable sort keeps registration order
  // among equals: A, B, C with orders 10, 5, 10 become B, A, C.
  auto factories = Factories();
  std::stable_sort(factories.begin(), factories.end(),
                   [](auto& a, auto& b) { return a.order < b.order; });
  for (auto& f : factories) {
    auto s = f.create(*this);
    // A factory may return null, and the engine then runs without that subsystem.
    if (!s) continue;
    s->order = f.order;
    subsystems_.push_back(std::move(s));
  }
  all_.reserve(1024);
  pendingStart_.reserve(1024);
  delayed_.reserve(64);
  delayedScratch_.reserve(64);
  destroys_.reserve(64);
  destroysScratch_.reserve(64);
}

Engine::~Engine() {
  scenesMgr_.reset();  // joins loader threads
  // The scenes go while subsystems and sequences still exist, because teardown stops sequences and
  // reports each component to the subsystems.
  UnloadScene(*scene_);
  UnloadScene(*persistent_);
  UnloadScene(*scene_);  // whatever the survivors' teardown created
  sequences_->Clear();
  // The cache holds raw pointers into subsystems_, so it is emptied before they are freed.
  subsystemCache_.clear();
  subsystems_.clear();
  // States go after the subsystems, whose destructors may still read them, and in falling slot
  // order from 31 to 0.
  for (size_t i = kMaxStates; i-- > 0;)
    if (void* p = states_[i].ptr.exchange(nullptr)) states_[i].destroy(p);
  g_current = previous_;
  SequenceScheduler::current = previous_ ? previous_->sequences_.get() : nullptr;
}

// ---- registries ----

void Engine::RegisterComponent(Component* c, bool lifecycle) {
  // Registering twice does nothing, so a component cannot occupy two places in a registry.
  if (c->registered_) return;
  c->registered_ = true;
  c->order_ = nextOrder_++;
  c->regIndex_ = all_.size();
  all_.push_back(c);
  // Transforms get no OnStart, so they never wait in pendingStart_.
  if (dynamic_cast<Transform*>(c) == nullptr) {
    c->startSlot_ = static_cast<uint32_t>(pendingStart_.size());
    pendingStart_.push_back(c);
  }
  static int nextKindIndex = 0;
  int level = 0;
  // A component is listed under its own kind and its base kinds, so a search for a base finds
  // derived ones. With C derived from B derived from A, kindSlot_[0], [1] and [2] hold its places
  // in the lists of C, B and A.
  for (const ComponentKind* k = &c->kind(); k && level < Component::kMaxKindDepth; k = k->base, ++level) {
    auto* mk = const_cast<ComponentKind*>(k);
    // Kind indices are handed out once per process, while byKind_ belongs to one engine; hence the
    // resize even when the index already exists.
    if (mk->index < 0) mk->index = nextKindIndex++;
    if (static_cast<int>(byKind_.size()) <= mk->index) byKind_.resize(mk->index + 1);
    c->kindSlot_[level] = static_cast<uint32_t>(byKind_[mk->index].size());
    byKind_[mk->index].push_back(c);
  }
  if (lifecycle && c->object().activeInHierarchy()) {
    if (!c->created_) {
      const Liveness::Handle h = c->handle();
      // Set before the call, so an activation triggered from inside OnCreate does not run it a
      // second time.
      c->created_ = true;
      c->OnCreate();
      if (!Liveness::Alive(h)) return;  // it destroyed itself (or its object)
    }
    // Everything is tested again because OnCreate may have disabled the component, deactivated its
    // object or led to OnEnable already.
    if (c->enabled_ && !c->enabledCalled_ && c->object().activeInHierarchy() && c->registered_) {
      c->enabledCalled_ = true;
      c->OnEnable();
    }
  }
}

// Entries are nulled, not erased, so loops walking these lists by index keep their place. Each
// slot is compared with c first because it can be stale: startSlot_ is UINT32_MAX once OnStart has
// run.
void Engine::Unregister(Component* c) {
  if (!c->registered_) return;
  c->registered_ = false;
  if (c->regIndex_ < all_.size() && all_[c->regIndex_] == c) all_[c->regIndex_] = nullptr;
  if (c->startSlot_ < pendingStart_.size() && pendingStart_[c->startSlot_] == c) pendingStart_[c->startSlot_] = nullptr;
  int level = 0;
  for (const ComponentKind* k = &c->kind(); k && level < Component::kMaxKindDepth; k = k->base, ++level) {
    if (k->index < 0 || k->index >= static_cast<int>(byKind_.size())) continue;
    auto& v = byKind_[k->index];
    const uint32_t slot = c->kindSlot_[level];
    if (slot < v.size() && v[slot] == c) v[slot] = nullptr;
  }
  registriesDirty_ = true;
}

// Must not run while a loop walks the registries, since entries move. From [A, null, C], C slides
// to position 1 and its regIndex_ changes from 2 to 1; order is kept.
void Engine::CompactRegistries() {
  if (!registriesDirty_) return;
  registriesDirty_ = false;
  std::erase(all_, nullptr);
  for (size_t i = 0; i < all_.size(); ++i) all_[i]->regIndex_ = i;
  CompactStarts();
  for (size_t k = 0; k < byKind_.size(); ++k) {
    auto& v = byKind_[k];
    std::erase(v, nullptr);
    for (size_t i = 0; i < v.size(); ++i) {
      int level = 0;
      // List k may be the component's own kind or a base of it, so the chain is searched for the
      // level whose slot has to change.
      for (const ComponentKind* x = &v[i]->kind(); x && level < Component::kMaxKindDepth; x = x->base, ++level)
        if (x->index == static_cast<int>(k)) {
          v[i]->kindSlot_[level] = static_cast<uint32_t>(i);
          break;
        }
    }
  }
}

void Engine::CompactStarts() {
  std::erase(pendingStart_, nullptr);
  for (size_t i = 0; i < pendingStart_.size(); ++i) pendingStart_[i]->startSlot_ = static_cast<uint32_t>(i);
}

// A negative index means no component of the kind was ever registered. Objects marked by Destroy
// are skipped at once, though they exist until the end of the frame.
Component* Engine::FindFirst(const ComponentKind& kind) const {
  if (kind.index < 0 || kind.index >= static_cast<int>(byKind_.size())) return nullptr;
  for (auto* c : byKind_[kind.index])
    if (c && !c->destroyRequested() && c->object().activeInHierarchy()) return c;
  return nullptr;
}

void Engine::FindAll(const ComponentKind& kind, std::vector<Component*>& out) const {
  out.clear();
  if (kind.index < 0 || kind.index >= static_cast<int>(byKind_.size())) return;
  for (auto* c : byKind_[kind.index])
    if (c && !c->destroyRequested() && c->object().activeInHierarchy()) out.push_back(c);
}

// Gives the raw list: it can hold nulls, inactive objects and components about to be destroyed.
// Registering a new kind may resize byKind_ and invalidate the reference.
const std::vector<Component*>& Engine::AllOfKind(const ComponentKind& kind) const {
  if (kind.index < 0 || kind.index >= static_cast<int>(byKind_.size())) return empty_;
  return byKind_[kind.index];
}

// The active scene wins when both scenes have an object at the path.
SceneObject* Engine::FindObject(std::string_view path) const {
  if (auto* o = scene_->Find(path)) return o;
  return persistent_->Find(path);
}

// ---- lifecycle ----

void Engine::RunCreateEnable(SceneObject& o) {
  // Each call may destroy the object, or the component (which then leaves slot i).
  const Liveness::Handle self = o.handle();
  // The size is read anew each round, so components added by a call are visited too.
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component* c = o.components_[i].get();
    if (!c->registered_ || c->destroyRequested_) continue;
    if (!o.activeInHierarchy()) return;  // a component deactivated its own object
    const Liveness::Handle h = c->handle();
    if (!c->created_) {
      c->created_ = true;
      c->OnCreate();
      if (!Liveness::Alive(self)) return;
      if (!Liveness::Alive(h)) {
        // The next component has slid into slot i. At i = 0 this wraps around, and the loop's ++i
        // brings it back to 0.
        --i;
        continue;
      }
    }
    if (c->enabled_ && !c->enabledCalled_ && o.activeInHierarchy() && c->registered_) {
      c->enabledCalled_ = true;
      c->OnEnable();
      if (!Liveness::Alive(self)) return;
      if (!Liveness::Alive(h)) --i;
    }
  }
}

void Engine::OnObjectActivation(SceneObject& o, bool nowActive) {
  const Liveness::Handle self = o.handle();
  if (nowActive) {
    RunCreateEnable(o);
  } else {
    // By index: an OnDisable may add components or destroy one (or the object).
    for (size_t i = 0; i < o.components_.size(); ++i) {
      if (o.activeInHierarchy_) break;  // an OnDisable made it active again
      Component* c = o.components_[i].get();
      if (c->enabledCalled_) {
        const Liveness::Handle h = c->handle();
        c->enabledCalled_ = false;
        c->OnDisable();
        if (!Liveness::Alive(self)) return;
        if (!Liveness::Alive(h)) {
          --i;
          continue;
        }
      }
      // Also reaches components that were already disabled, because disabling alone does not stop
      // their sequences.
      sequences_->StopAllFor(c);
    }
  }
  if (!Liveness::Alive(self)) return;
  for (auto& s : subsystems_) s->OnObjectActiveChanged(o);
}

// enabledCalled_ records an OnEnable still without its OnDisable, which keeps the two calls paired
// however often enabled_ flips.
void Engine::OnComponentEnabledChanged(Component* c) {
  if (!c->registered_ || !c->object().activeInHierarchy()) return;
  if (c->enabled_ && !c->enabledCalled_) {
    if (!c->created_) {
      const Liveness::Handle h = c->handle();
      c->created_ = true;
      c->OnCreate();
      // OnCreate may have destroyed or disabled the component, or led to OnEnable already.
      if (!Liveness::Alive(h) || !c->enabled_ || c->enabledCalled_) return;
    }
    c->enabledCalled_ = true;
    c->OnEnable();
  } else if (!c->enabled_ && c->enabledCalled_) {
    c->enabledCalled_ = false;
    c->OnDisable();
  }
}

SceneObject* Engine::CreateObject(std::string name, Transform* parent) {
  auto up = std::make_unique<SceneObject>(std::move(name));
  SceneObject* o = up.get();
  // A child joins its parent's scene, so one created under a survivor survives loads as well.
  Scene& target = parent && parent->object().scene() ? *parent->object().scene() : *scene_;
  target.Adopt(std::move(up));
  RegisterComponent(o->transform_, false);
  if (parent) {
    o->transform_->parent_ = parent;
    parent->children_.push_back(o->transform_);
    o->transform_->Touch();
    o->UpdateActiveInHierarchy(parent->object().activeInHierarchy());
  } else {
    o->UpdateActiveInHierarchy(true);
  }
  return o;
}

void Engine::AdoptBuilt(std::vector<std::unique_ptr<SceneObject>> objects, Transform* parent) {
  std::vector<SceneObject*> raw;
  std::vector<Liveness::Handle> handles;
  raw.reserve(objects.size());
  handles.reserve(objects.size());
  for (auto& up : objects) {
    raw.push_back(up.get());
    handles.push_back(up->handle());
    // Copies join the scene of whatever live object they hang under (a survivor, say).
    Scene* into = parent && parent->object().scene_ ? parent->object().scene_ : scene_.get();
    for (const Transform* t = up->transform_->parent_; t; t = t->parent_)
      if (t->object().scene_ && t->object().scene_->live()) {
        into = t->object().scene_;
        break;
      }
    into->Adopt(std::move(up));
  }
  for (auto* o : raw) {
    // Only the batch's own roots hang under parent; the others keep the links they were built
    // with.
    if (!o->transform_->parent_ && parent) {
      o->transform_->parent_ = parent;
      parent->children_.push_back(o->transform_);
      o->transform_->Touch();
    }
  }
  // Active flags first, quietly, then registration, then lifecycle in creation order.
  for (auto* o : raw) {
    const Transform* p = o->transform_->parent_;
    // Uses the parent's flag as already worked out, so parents must come before their children in
    // the batch.
    o->activeInHierarchy_ = o->activeSelf_ && (!p || p->object().activeInHierarchy_);
  }
  // The whole batch is registered before any OnCreate runs, so a search made there finds
  // components of later objects too.
  for (auto* o : raw)
    for (auto& c : o->components_) RegisterComponent(c.get(), false);
  // Lifecycle calls may destroy objects of the batch.
  for (size_t i = 0; i < raw.size(); ++i)
    if (Liveness::Alive(handles[i]) && raw[i]->activeInHierarchy_ && raw[i]->scene_) RunCreateEnable(*raw[i]);
  for (size_t i = 0; i < raw.size(); ++i)
    for (auto& s : subsystems_)
      if (Liveness::Alive(handles[i])) s->OnObjectActiveChanged(*raw[i]);
}

void Engine::ActivateScene(std::unique_ptr<Scene> scene) {
  // Subsystems hear of the unload while the old objects still exist.
  for (auto& s : subsystems_) s->OnSceneUnloading(*scene_);
  // scene_ still points to the old scene here, so objects created by teardown calls land in it and
  // are swept up too.
  UnloadScene(*scene_);
  scene_ = std::move(scene);
  scene_->SetLive(true);
  std::vector<SceneObject*> raw;
  for (auto& o : scene_->objects()) raw.push_back(o.get());
  for (auto* o : raw) {
    const Transform* p = o->transform_->parent_;
    o->activeInHierarchy_ = o->activeSelf_ && (!p || p->object().activeInHierarchy_);
  }
  for (auto* o : raw)
    for (auto& c : o->components_) RegisterComponent(c.get(), false);
  // Comes before the first OnCreate, so subsystems know the scene by the time components use them.
  for (auto& s : subsystems_) s->OnSceneActivated(*scene_);
  std::vector<Liveness::Handle> handles;
  handles.reserve(raw.size());
  for (auto* o : raw) handles.push_back(o->handle());
  for (size_t i = 0; i < raw.size(); ++i)  // an OnCreate may destroy another object of the scene
    if (Liveness::Alive(handles[i]) && raw[i]->activeInHierarchy_ && raw[i]->scene_ == scene_.get())
      RunCreateEnable(*raw[i]);
}

// Only collects, parents first: a root with children A (holding A1) and B gives root, A, A1, B.
// MarkSurviveLoads uses it to move objects without destroying them.
void Engine::TearDown(SceneObject* o, std::vector<SceneObject*>& subtree) {
  subtree.push_back(o);
  // A subtree already being torn down belongs to the teardown further up the stack.
  for (auto* t : o->transform_->children_)
    if (!t->object().destroying_) TearDown(&t->object(), subtree);
}

void Engine::DestroyComponentNow(Component* c) {
  if (dynamic_cast<Transform*>(c) || c->destroying_) return;
  c->destroying_ = true;
  c->destroyRequested_ = true;
  const Liveness::Handle h = c->handle();
  // Its own calls may take the whole object with it; then that teardown finished the job.
  if (c->enabledCalled_) {
    c->enabledCalled_ = false;
    c->OnDisable();
    if (!Liveness::Alive(h)) return;
  }
  sequences_->StopAllFor(c);
  if (c->created_) {
    // OnDestroy runs only for a component that had its OnCreate.
    c->created_ = false;
    c->OnDestroy();
    if (!Liveness::Alive(h)) return;
  }
  SceneObject& o = c->object();
  // Subsystems are told while c is still valid; the erase below frees it.
  for (auto& s : subsystems_) s->OnComponentDestroyed(*c);
  Unregister(c);
  // The position is searched for now because the calls above may have shifted the list.
  for (size_t i = 0; i < o.components_.size(); ++i)
    if (o.components_[i].get() == c) {
      o.components_.erase(o.components_.begin() + i);
      break;
    }
}

void Engine::DestroyObjectNow(SceneObject* root) {
  if (root->destroying_) return;  // requested again from inside its own teardown
  std::vector<SceneObject*> subtree;
  TearDown(root, subtree);
  // Marked first, so destroys requested from the calls below cannot free any of it under us.
  for (auto* o : subtree) {
    o->destroying_ = o->destroyRequested_ = true;
    for (auto& up : o->components_) up->destroying_ = up->destroyRequested_ = true;
  }
  // By index: the calls may add components.
  for (auto* o : subtree)
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      c->destroying_ = c->destroyRequested_ = true;  // also those added by the calls
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
      }
      sequences_->StopAllFor(c);
    }
  for (auto* o : subtree)
    for (size_t i = 0; i < o->components_.size(); ++i) {
      // This pass starts once the OnDisable calls of the whole subtree are done, and no component
      // is freed until both passes end.
      Component* c = o->components_[i].get();
      c->destroying_ = c->destroyRequested_ = true;
      if (c->created_ && !dynamic_cast<Transform*>(c)) {
        c->created_ = false;
        c->OnDestroy();
      }
      for (auto& s : subsystems_) s->OnComponentDestroyed(*c);
      Unregister(c);
    }
  // Children before parents so each destructor detaches cleanly.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    SceneObject* o = *it;
    if (Scene* s = o->scene_) s->Release(o).reset();
  }
}

void Engine::UnloadScene(Scene& scene) {
  // Teardown calls may destroy later roots or create objects in this very scene; those go too.
  for (int pass = 0; pass < 8 && !scene.objects().empty(); ++pass) {
    std::vector<std::pair<SceneObject*, Liveness::Handle>> tops;
    for (auto& o : scene.objects()) {
      const Transform* p = o->transform_->parent_;
      // A top has no parent in this scene; deeper objects go with their top.
      if (!p || p->object().scene_ != &scene) tops.push_back({o.get(), o->handle()});
    }
    for (auto it = tops.rbegin(); it != tops.rend(); ++it)  // newest first: cheap releases
      if (Liveness::Alive(it->second)) DestroyObjectNow(it->first);
  }
  // Objects still spawning objects after that are dropped without further calls.
  while (!scene.objects().empty()) {
    SceneObject* o = scene.objects().back().get();
    for (auto& c : o->components_) {
      // Without OnDisable or OnDestroy nothing new is spawned, so this loop ends. Subsystems are
      // still told, so they can let go of the component.
      sequences_->StopAllFor(c.get());
      for (auto& s : subsystems_) s->OnComponentDestroyed(*c);
      Unregister(c.get());
    }
    scene.Release(o).reset();
  }
  CompactRegistries();
}

void Engine::Destroy(Object* target, float delay) {
  if (!target) return;
  // A transform goes only with its object; marking it would hide it from its object for good.
  if (dynamic_cast<Transform*>(target)) return Log::Warning("A Transform cannot be destroyed; destroy its object instead");
  // Marking hides the target from searches and updates for the rest of the frame. With a positive
  // delay it stays in full use until due: at time 10 with delay 0.5, it goes in the first frame
  // that reaches 10.5.
  if (delay <= 0) target->destroyRequested_ = true;
  destroys_.push_back({target, target->handle(), static_cast<float>(g_time) + std::max(0.0f, delay)});
}

void Engine::DestroyImmediate(Object* target) {
  if (!target || !Liveness::Alive(target->handle())) return;
  if (auto* o = dynamic_cast<SceneObject*>(target)) DestroyObjectNow(o);
  else if (auto* c = dynamic_cast<Component*>(target)) DestroyComponentNow(c);
}

void Engine::MarkSurviveLoads(SceneObject& o) {
  // Survival applies to the whole tree, whichever of its objects was passed in.
  SceneObject* root = &o.transform_->root()->object();
  if (root->scene_ == persistent_.get() || !root->scene_) return;
  std::vector<SceneObject*> subtree;
  TearDown(root, subtree);
  for (auto* x : subtree) {
    x->dontDestroyOnLoad_ = true;
    // Only ownership moves between scenes; no lifecycle call runs.
    if (x->scene_ && x->scene_ != persistent_.get()) persistent_->Adopt(x->scene_->Release(x));
  }
}

// ---- delayed calls ----

void Engine::AddDelayedCall(Component* c, void (Component::*m)(), float delay) {
  delayed_.push_back({c, c->handle(), m, static_cast<float>(g_time) + std::max(0.0f, delay), nextOrder_++});
}
// A null m cancels all calls of c.
void Engine::CancelDelayedCalls(Component* c, void (Component::*m)()) {
  std::erase_if(delayed_, [&](const Delayed& d) { return d.target == c && (m == nullptr || d.method == m); });
  // RunDelayedCalls may be walking this list, so entries are blanked, not erased.
  for (auto& d : delayedScratch_)
    if (d.target == c && (m == nullptr || d.method == m)) d.target = nullptr;
}
bool Engine::HasDelayedCall(const Component* c, void (Component::*m)()) const {
  for (auto& d : delayed_)
    if (d.target == c && (m == nullptr || d.method == m) && Liveness::Alive(d.handle)) return true;
  return false;
}

// ---- the frame ----

void Engine::Frame(float realSeconds) {
  Engine* prev = g_current;
  g_current = this;
  SequenceScheduler::current = sequences_.get();

  // 1. Scene change.
  scenesMgr_->ApplyPending();

  // 2. Time.
  auto& t = Time::s_;
  // With maxDelta 0.1, a stall of 0.5 s counts as 0.1 and a negative value as 0. Real time adds up
  // the clamped value too, so it falls behind the wall clock after a stall.
  t.unscaledDelta = std::min(std::max(realSeconds, 0.0f), t.maxDelta);
  t.delta = t.unscaledDelta * t.timeScale;
  t.frameDelta = t.delta;
  g_time += t.delta;
  g_realTime += t.unscaledDelta;
  t.time = static_cast<float>(g_time);
  t.unscaledTime = static_cast<float>(g_realTime);
  ++t.frameCount;
  // Waits begun anywhere in this frame count from this frame's time and resume in a later frame.
  sequences_->frame = t.frameCount;
  sequences_->scaledNow = g_time;
  sequences_->realNow = g_realTime;

  // 3. Input.
  for (auto& s : subsystems_) s->OnInput();
  if (onInput) onInput();

  // 4. Starts.
  RunStarts();
  // 5. Physics steps.
  RunPhysicsSteps();
  // 6. Updates.
  RunUpdates();
  // 7. Delayed calls, then sequences.
  RunDelayedCalls();
  sequences_->ResumeReady(t.frameCount, g_time, g_realTime);
  // 8. Agents and animation.
  for (auto& s : subsystems_) s->OnFrameAdvance(t.delta);
  // 9. Destroys.
  RunDestroys();
  CompactRegistries();
  // 10. Render and audio.
  if (!options_.headless)
    for (auto& s : subsystems_) s->OnRender();
  for (auto& s : subsystems_) s->OnAudioSync();
  // Loads asked for in this frame finish here when the run fixes their frame.
  scenesMgr_->FinishFrame();
  if (onFrameEnd) onFrameEnd();

  g_current = prev ? prev : this;
}

void Engine::RunStarts() {
  // Fixed up front, so components added by an OnStart wait for the next frame.
  const size_t n = pendingStart_.size();
  bool any = false;
  for (size_t i = 0; i < n && i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i];
    // Those not ready keep their place and are tried again each frame.
    if (!c || c->destroyRequested_ || !c->created_ || !c->isActiveAndEnabled()) continue;
    pendingStart_[i] = nullptr;
    c->startSlot_ = UINT32_MAX;
    any = true;
    c->started_ = true;
    c->OnStart();
  }
  if (any) CompactStarts();
}

void Engine::RunPhysicsSteps() {
  auto& t = Time::s_;
  if (t.delta <= 0) return;
  physicsAccumulator_ += t.delta;
  // With maxDelta 0.1 and fixedDelta 0.02 this gives 5; the small addend keeps a quotient such as
  // 4.99999 from being floored to 4.
  const int maxSteps = static_cast<int>(std::floor(t.maxDelta / t.fixedDelta + 1e-4f));
  int steps = 0;
  const float saved = t.delta;
  // With fixedDelta 0.02, an accumulated 0.05 gives two steps and leaves about 0.01 for later
  // frames. The tolerance lets a step run when rounding leaves the sum just short.
  while (physicsAccumulator_ + 1e-6 >= t.fixedDelta) {
    physicsAccumulator_ -= t.fixedDelta;
    // Goes on subtracting without stepping, so the backlog is not carried into the next frame.
    if (steps++ >= maxSteps) continue;  // too far behind: drop the rest
    t.inPhysicsStep = true;
    // Code inside a step reads the fixed step as its delta; the frame's value is put back after
    // the loop.
    t.delta = t.fixedDelta;
    const size_t n = all_.size();
    for (size_t i = 0; i < n; ++i) {
      Component* c = all_[i];
      if (c && c->started_ && c->enabled_ && c->object_->activeInHierarchy_ && !c->destroyRequested_)
        c->OnPhysicsStep();
    }
    for (auto& s : subsystems_) s->OnPhysicsStep(t.fixedDelta);
    t.inPhysicsStep = false;
  }
  // The tolerance above can leave a tiny negative remainder.
  if (physicsAccumulator_ < 0) physicsAccumulator_ = 0;
  t.delta = saved;
}

void Engine::RunUpdates() {
  const size_t n = all_.size();
  for (size_t i = 0; i < n; ++i) {
    // The entry turns null if an earlier update destroyed the component at once.
    Component* c = all_[i];
    if (c && c->started_ && c->enabled_ && c->object_->activeInHierarchy_ && !c->destroyRequested_) c->OnUpdate();
  }
}

void Engine::RunDelayedCalls() {
  if (delayed_.empty()) return;
  // Calls added while these run go into the emptied delayed_ and wait for a later frame, even with
  // no delay.
  delayedScratch_.swap(delayed_);
  delayed_.clear();
  // Calls that fall due in the same frame run in the order of their due times.
  std::sort(delayedScratch_.begin(), delayedScratch_.end(),
            [](const Delayed& a, const Delayed& b) { return a.when != b.when ? a.when < b.when : a.order < b.order; });
  const float now = static_cast<float>(g_time);
  for (size_t i = 0; i < delayedScratch_.size(); ++i) {
    Delayed d = delayedScratch_[i];
    if (!d.target || !Liveness::Alive(d.handle)) continue;
    if (d.when <= now + 1e-5f) {
      (d.target->*d.method)();
    } else {
      // Keeps its due time and order, so ties still resolve the same way later.
      delayed_.push_back(d);
    }
  }
  delayedScratch_.clear();
}

void Engine::RunDestroys() {
  if (destroys_.empty()) return;
  // Destroys requested during this pass are queued for the next frame's.
  destroysScratch_.swap(destroys_);
  destroys_.clear();
  const float now = static_cast<float>(g_time);
  for (auto& d : destroysScratch_) {
    // An earlier entry may have freed this target, for instance as a child of a destroyed object,
    // so the handle is checked before the pointer is used.
    if (!Liveness::Alive(d.handle)) continue;
    if (d.when <= now + 1e-5f) {
      if (auto* o = dynamic_cast<SceneObject*>(d.target)) DestroyObjectNow(o);
      else if (auto* c = dynamic_cast<Component*>(d.target)) DestroyComponentNow(c);
    } else {
      destroys_.push_back(d);
    }
  }
  destroysScratch_.clear();
}

}  // namespace engine
