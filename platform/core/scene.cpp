// Scenes, the build list and loading (immediate and background with an activation gate).
#include "core/scene.h"

#include <algorithm>
#include <chrono>

#include "core/engine.h"
#include "core/log.h"

namespace engine {

Scene::~Scene() {
  // Objects still here (a scene that never went live) are dropped without lifecycle calls.
  for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) it->reset();
}

std::vector<SceneObject*> Scene::roots() const {
  std::vector<SceneObject*> r;
  for (auto& o : objects_)
    if (!o->transform().parent()) r.push_back(o.get());
  return r;
}

SceneObject* Scene::Adopt(std::unique_ptr<SceneObject> o) {
  SceneObject* raw = o.get();
  raw->scene_ = this;
  objects_.push_back(std::move(o));
  return raw;
}

std::unique_ptr<SceneObject> Scene::Release(SceneObject* o) {
  // From the back: teardowns release the newest objects first, so this stays cheap.
  for (size_t i = objects_.size(); i-- > 0;)
    if (objects_[i].get() == o) {
      auto up = std::move(objects_[i]);
      objects_.erase(objects_.begin() + i);
      up->scene_ = nullptr;
      return up;
    }
  return nullptr;
}

SceneObject* Scene::Find(std::string_view path) const {
  if (path.empty()) return nullptr;
  if (path.front() == '/') path.remove_prefix(1);
  const size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  for (auto& o : objects_) {
    if (o->transform().parent() || o->name() != first) continue;
    if (slash == std::string_view::npos) return o.get();
    if (Transform* t = o->transform().Find(path.substr(slash + 1))) return &t->object();
  }
  return nullptr;
}

// ---- scene manager ----

namespace {
Scenes::Backend& TheBackend() {
  static Scenes::Backend b;
  return b;
}
}  // namespace

void Scenes::SetBackend(Backend backend) { TheBackend() = std::move(backend); }
Scenes::Backend Scenes::CurrentBackend() { return TheBackend(); }
bool Scenes::HasBackend() { return static_cast<bool>(TheBackend().prepare); }

Scenes::~Scenes() {
  for (auto& op : async_)
    if (op->worker_.joinable()) op->worker_.join();
  for (auto& op : dropped_)
    if (op->worker_.joinable()) op->worker_.join();
}

bool Scenes::Resolve(std::string_view name, BuildEntry& out) {
  auto& b = TheBackend();
  if (b.resolve && b.resolve(name, out)) return true;
  lastError_ = "Scene '" + std::string(name) + "' couldn't be loaded because it is not in the build list";
  Log::Error(lastError_);
  return false;
}

bool Scenes::Load(std::string_view name) {
  BuildEntry e;
  if (!Resolve(name, e)) return false;
  pendingImmediate_ = true;
  immediate_ = e;
  return true;
}

bool Scenes::Load(int buildIndex) {
  for (auto& e : buildList())
    if (e.index == buildIndex) return Load(e.name);
  lastError_ = "Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded because it is not in the build list";
  Log::Error(lastError_);
  return false;
}

std::shared_ptr<AsyncLoad> Scenes::LoadAsync(std::string_view name) {
  for (auto& op : async_)
    if (op->entry_.name == name && !op->done_) return op;
  BuildEntry e;
  auto op = std::make_shared<AsyncLoad>();
  op->serial_ = ++serials_;
  if (!Resolve(name, e)) {
    op->entry_.name = std::string(name);
    op->failed_ = true;
    op->done_ = true;
    return op;
  }
  op->entry_ = e;
  op->origin_ = activations_;
  AsyncLoad* raw = op.get();
  auto prepare = TheBackend().prepare;
  auto job = [raw, prepare, e] {
    std::string error;
    auto data = prepare(e, [raw](float p) { raw->workerProgress_ = std::clamp(p, 0.0f, 1.0f) * 0.9f; }, error);
    raw->data_ = data;
    raw->error_ = error;
    raw->workerProgress_ = 0.9f;
    raw->workerDone_ = true;
  };
  // Only a worker releases per-thread state: on the main thread it holds the window's context.
  auto releaseThread = TheBackend().releaseThread;
  if (threaded_) op->worker_ = std::thread([job, releaseThread] {
    job();
    if (releaseThread) releaseThread();
  });
  else if (auto pieces = TheBackend().prepareInPieces) {
    auto piece = pieces(e, [raw](float p) { raw->workerProgress_ = std::clamp(p, 0.0f, 1.0f) * 0.9f; });
    op->piece_ = [raw, piece] {
      if (raw->workerDone_) return;
      std::shared_ptr<PreparedScene> data;
      std::string error;
      if (!piece(data, error)) return;
      raw->data_ = data;
      raw->error_ = error;
      raw->workerProgress_ = 0.9f;
      raw->workerDone_ = true;
    };
    op->job_ = [raw] {
      while (!raw->workerDone_) raw->piece_();
    };
  } else {
    op->job_ = job;
  }
  async_.push_back(op);
  return op;
}

void Scenes::Finish(AsyncLoad& op) {
  if (op.job_) {
    auto job = std::move(op.job_);
    op.job_ = nullptr;
    job();
    op.piece_ = nullptr;
  }
  if (op.worker_.joinable()) op.worker_.join();
  op.waited_ = true;
}

void Scenes::FinishFrame() {
  if (!threaded_ && timing_ == LoadTiming::kBackground) return SliceLoads();
  if (timing_ != LoadTiming::kFrameEnd && threaded_) return;
  for (auto& op : async_)
    if (!op->waited_) Finish(*op);
}

// Loads in the order they were asked for, as a worker would take them; the next frame start sees
// one whose last piece ran as ready.
void Scenes::SliceLoads() {
  using Clock = std::chrono::steady_clock;
  const auto until = Clock::now() + std::chrono::duration<double>(loadSliceSeconds_);
  for (auto& op : async_) {
    if (op->waited_ || op->workerDone_) continue;
    if (!op->piece_) return Finish(*op);  // a backend that prepares in one go
    do op->piece_();
    while (!op->workerDone_ && Clock::now() < until);
    if (Clock::now() >= until) return;
  }
}

void Scenes::FinishLoads() {
  for (auto& op : async_)
    if (!op->waited_) Finish(*op);
}

void Scenes::SetScriptedSightings(std::vector<LoadSighting> sightings) {
  script_ = std::move(sightings);
  scriptAt_ = 0;
}

// What the game may see of a load this frame, as the timing decides.
void Scenes::Sight(AsyncLoad& op) {
  float progress = op.progress_;
  bool ready = op.ready_;
  switch (timing_) {
    case LoadTiming::kBackground:
      ready = op.workerDone_;
      progress = ready ? 0.9f : op.workerProgress_.load();
      break;
    case LoadTiming::kFrameEnd:
      ready = op.waited_;
      progress = ready ? 0.9f : 0.0f;
      break;
    case LoadTiming::kScripted:
      ready = op.scriptReady_;
      progress = op.scriptProgress_;
      break;
  }
  if (ready && !op.waited_) Finish(op);
  if (progress == op.progress_ && ready == op.ready_) return;
  op.progress_ = progress;
  op.ready_ = ready;
  if (onSighting) onSighting({frame_, op.serial_, progress, ready});
}

bool Scenes::LoadNow(std::string_view name) {
  BuildEntry e;
  if (!Resolve(name, e)) return false;
  std::string error;
  auto data = TheBackend().prepare(e, [](float) {}, error);
  if (!data) {
    lastError_ = error;
    Log::Error(error);
    return false;
  }
  return BuildAndActivate(*data);
}

bool Scenes::BuildAndActivate(PreparedScene& data) {
  std::string error;
  auto scene = TheBackend().build(data, error);
  if (!scene) {
    lastError_ = error;
    Log::Error(error);
    return false;
  }
  lastError_.clear();
  ++activations_;  // before the new scene's OnCreate calls, whose loads belong to it
  engine_.ActivateScene(std::move(scene));
  DropGatedLoads();
  return true;
}

void Scenes::DropGatedLoads() {
  std::erase_if(async_, [this](const std::shared_ptr<AsyncLoad>& op) {
    if (op->origin_ == activations_ || op->allowSceneActivation || op->done_) return false;
    op->failed_ = true;
    op->done_ = true;
    dropped_.push_back(op);
    return true;
  });
}

void Scenes::ApplyPending() {
  const uint64_t frame = frame_;
  struct Advance {
    uint64_t& f;
    ~Advance() { ++f; }
  } advance{frame_};
  // Dropped loads keep their worker until it finishes; it is joined once it has.
  std::erase_if(dropped_, [](const std::shared_ptr<AsyncLoad>& op) {
    if (!op->workerDone_ && !op->job_) return false;
    if (op->worker_.joinable()) op->worker_.join();
    op->data_.reset();
    return true;
  });
  if (timing_ == LoadTiming::kScripted) {
    for (; scriptAt_ < script_.size() && script_[scriptAt_].frame <= frame; ++scriptAt_) {
      const LoadSighting& s = script_[scriptAt_];
      for (auto& op : async_)
        if (op->serial_ == s.serial) op->scriptProgress_ = s.progress, op->scriptReady_ = s.ready;
    }
  }
  for (auto& op : async_) Sight(*op);
  // At most one replacement per frame, so every scene gets at least one frame.
  if (pendingImmediate_) {
    pendingImmediate_ = false;
    LoadNow(immediate_.name);
    return;
  }
  // Background loads finish in the order they were asked for: one held at its gate holds back
  // the ones after it. A load that failed is reported at once, whatever its gate.
  if (async_.empty()) return;
  auto op = async_.front();
  if (!op->ready_ || (!op->allowSceneActivation && op->data_)) return;
  async_.erase(async_.begin());
  bool ok = false;
  if (op->data_) {
    ok = BuildAndActivate(*op->data_);
  } else {
    lastError_ = op->error_;
    Log::Error(op->error_);
  }
  op->data_.reset();
  op->failed_ = !ok;
  op->progress_ = 1.0f;
  op->done_ = true;
}

int Scenes::activeBuildIndex() const { return engine_.scene().buildIndex(); }
const std::string& Scenes::activeName() const { return engine_.scene().name(); }
std::vector<BuildEntry> Scenes::buildList() const {
  auto& b = TheBackend();
  return b.buildList ? b.buildList() : std::vector<BuildEntry>{};
}

}  // namespace engine
