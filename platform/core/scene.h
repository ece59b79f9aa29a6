// Scenes and scene management: immediate and background loads, the build list, activation gate.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/object.h"

namespace engine {

class Scene {
 public:
  explicit Scene(std::string name = "", int buildIndex = -1) : name_(std::move(name)), buildIndex_(buildIndex) {}
  ~Scene();
  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  const std::string& path() const { return path_; }
  void SetPath(std::string p) { path_ = std::move(p); }
  // A live scene is the engine's: its objects get lifecycle calls. Scenes being built are not.
  bool live() const { return live_; }
  void SetLive(bool live) { live_ = live; }

  // Root objects in order.
  std::vector<SceneObject*> roots() const;
  const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }
  SceneObject* Adopt(std::unique_ptr<SceneObject> o);
  std::unique_ptr<SceneObject> Release(SceneObject* o);
  // "/A/B" from the root, or "A/B" / a root name.
  SceneObject* Find(std::string_view path) const;

  // Opaque per-facility data prepared with the scene (render settings, the baked navmesh, ...).
  std::vector<std::pair<std::string, std::shared_ptr<void>>> extras;
  template <class T>
  std::shared_ptr<T> Extra(std::string_view key) const {
    for (auto& [k, v] : extras)
      if (k == key) return std::static_pointer_cast<T>(v);
    return nullptr;
  }

 private:
  std::string name_;
  int buildIndex_;
  std::string path_;
  bool live_ = false;
  std::vector<std::unique_ptr<SceneObject>> objects_;
};

struct BuildEntry {
  std::string name;
  std::string path;  // relative to content/
  int index = -1;
};

// Whatever the loader prepared off the main thread (parsed file, decoded assets, baked navmesh).
struct PreparedScene {
  virtual ~PreparedScene() = default;
  BuildEntry entry;
};

// A background load. Progress rises to 0.9 while the data is prepared and stays there while
// `allowSceneActivation` is false; the scene replaces the current one at the next frame start
// after the gate opens, and then progress is 1 and `isDone` true.
class AsyncLoad {
 public:
  float progress() const { return progress_.load(); }
  bool isDone() const { return done_.load(); }
  bool failed() const { return failed_.load(); }
  bool allowSceneActivation = true;
  const std::string& sceneName() const { return entry_.name; }

 private:
  friend class Scenes;
  BuildEntry entry_;
  std::atomic<float> progress_{0};
  std::atomic<bool> ready_{false};
  std::atomic<bool> done_{false};
  std::atomic<bool> failed_{false};
  std::shared_ptr<PreparedScene> data_;
  std::string error_;
  std::thread worker_;
  uint64_t origin_ = 0;  // the scene that asked for it (Scenes' activation count then)
};

class Scenes {
 public:
  // The content module installs these. `prepare` may run on a worker thread; `progress` takes
  // values 0..1 of the preparation. `build` runs on the main thread. Both return null with
  // `error` set on failure.
  struct Backend {
    std::function<std::shared_ptr<PreparedScene>(const BuildEntry&, std::function<void(float)> progress,
                                                 std::string& error)>
        prepare;
    std::function<std::unique_ptr<Scene>(PreparedScene&, std::string& error)> build;
    std::function<bool(std::string_view name, BuildEntry& out)> resolve;  // name -> entry
    std::function<std::vector<BuildEntry>()> buildList;
  };
  static void SetBackend(Backend backend);
  static bool HasBackend();

  explicit Scenes(Engine& engine) : engine_(engine) {}
  ~Scenes();

  // Immediate load: takes effect at the start of the next frame. Unknown names log an error
  // and keep the current scene; returns false then.
  bool Load(std::string_view name);
  bool Load(int buildIndex);
  // Background load; a second request for the scene already loading returns the same operation.
  // A load still held at its gate when the scene that asked for it is replaced is dropped (done,
  // failed): nothing is left to open the gate, and it would hold back every later load.
  std::shared_ptr<AsyncLoad> LoadAsync(std::string_view name);
  // Loads now, inside the call (app start-up and tests). False with the error logged on failure.
  bool LoadNow(std::string_view name);

  int activeBuildIndex() const;
  const std::string& activeName() const;
  // A background load is still being prepared on its worker (reproducible runs wait for it, so
  // a scene arrives at the same frame however fast the machine is).
  bool Preparing() const;
  std::vector<BuildEntry> buildList() const;

  // Frame step 1.
  void ApplyPending();
  // The last load error (empty when the last load succeeded).
  const std::string& lastError() const { return lastError_; }

 private:
  bool Resolve(std::string_view name, BuildEntry& out);
  bool BuildAndActivate(PreparedScene& data);
  void DropGatedLoads();
  Engine& engine_;
  uint64_t activations_ = 0;
  std::vector<std::shared_ptr<AsyncLoad>> dropped_;  // workers still to be joined
  bool pendingImmediate_ = false;
  BuildEntry immediate_;
  std::vector<std::shared_ptr<AsyncLoad>> async_;
  std::string lastError_;
};

}  // namespace engine
