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

// When a background load's worker counts as finished, as the game sees it.
enum class LoadTiming {
  kBackground,  // whatever the worker has reached when a frame starts (window runs)
  kFrameEnd,    // the frame loop waits for the worker at the end of the frame that asked for it
  kScripted,    // as a record saw it (replays of window runs): see Scenes::SetScriptedSightings
};

// A change in a background load as the main thread saw it at the start of frame `frame` (the
// count of frames the engine had run then). Records keep these; replays play them back.
struct LoadSighting {
  uint64_t frame = 0;
  uint64_t serial = 0;  // the load's number among this engine's background loads, from 1
  float progress = 0;
  bool ready = false;
};

// A background load. Progress rises to 0.9 while the data is prepared and stays there while
// `allowSceneActivation` is false; the scene replaces the current one at the next frame start
// after the gate opens, and then progress is 1 and `isDone` true. Progress and readiness are
// what the main thread saw at the start of the frame: every read in a frame agrees, whatever
// the worker is doing meanwhile.
class AsyncLoad {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool failed() const { return failed_; }
  bool allowSceneActivation = true;
  const std::string& sceneName() const { return entry_.name; }
  uint64_t serial() const { return serial_; }

 private:
  friend class Scenes;
  BuildEntry entry_;
  uint64_t serial_ = 0;
  uint64_t origin_ = 0;  // the scene that asked for it (Scenes' activation count then)
  // Main thread only.
  float progress_ = 0;
  bool ready_ = false;
  bool done_ = false;
  bool failed_ = false;
  bool waited_ = false;  // the worker has been joined (its data_ and error_ are readable)
  float scriptProgress_ = 0;  // kScripted: as the script says now
  bool scriptReady_ = false;
  // Written by the worker.
  std::atomic<float> workerProgress_{0};
  std::atomic<bool> workerDone_{false};
  std::shared_ptr<PreparedScene> data_;
  std::string error_;
  std::thread worker_;
  std::function<void()> job_;  // without threads: the preparation still to run
  std::function<void()> piece_;  // without threads, where the backend can: one bounded piece of it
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
    // Optional, for hosts without threads: the same preparation in bounded pieces. Each call of
    // what it returns does one piece and returns true once the preparation is over, with `out`
    // set (or null and `error` set) as `prepare` would have returned.
    std::function<std::function<bool(std::shared_ptr<PreparedScene>& out, std::string& error)>(
        const BuildEntry&, std::function<void(float)> progress)>
        prepareInPieces;
    std::function<std::unique_ptr<Scene>(PreparedScene&, std::string& error)> build;
    std::function<bool(std::string_view name, BuildEntry& out)> resolve;  // name -> entry
    std::function<std::vector<BuildEntry>()> buildList;
    // Run by a load's worker thread as it ends, never on the main thread: per-thread state that a
    // reader keeps (SDL's, for one) may only be released there, since on the main thread the same
    // state holds the window and its GL context.
    std::function<void()> releaseThread;
  };
  static void SetBackend(Backend backend);
  static Backend CurrentBackend();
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
  // How many scenes have gone live so far: it changes with every replacement, also when a scene
  // replaces itself (a retry).
  uint64_t activations() const { return activations_; }
  std::vector<BuildEntry> buildList() const;

  // Headless and scripted runs keep kFrameEnd (the default), so a scene arrives at the same frame
  // however fast the machine is; window runs choose kBackground.
  void SetLoadTiming(LoadTiming timing) { timing_ = timing; }
  LoadTiming loadTiming() const { return timing_; }
  // Without threads (a host that has none) loads are prepared on the main thread at frame ends:
  // under kBackground a slice of at most `loadSliceSeconds` a frame (at least one piece) where the
  // backend prepares in pieces, so the frames go on while a level loads; under the other timings
  // all of it in the frame that asked.
  void SetThreaded(bool threaded) { threaded_ = threaded; }
  void SetLoadSlice(double seconds) { loadSliceSeconds_ = seconds; }
  // Called with every change in a load the main thread sees (a record writes them down).
  std::function<void(const LoadSighting&)> onSighting;
  // kScripted: the loads change only as these say, in frame order; a load said to be ready at a
  // frame is waited for at that frame's start. Sightings of loads this run never asks for are
  // passed over.
  void SetScriptedSightings(std::vector<LoadSighting> sightings);
  // Frames begun so far (ApplyPending calls); the frame numbers of sightings.
  uint64_t frame() const { return frame_; }

  // Frame step 1.
  void ApplyPending();
  // The frame's end: under kFrameEnd, and without threads, every load still being prepared is
  // finished now.
  void FinishFrame();
  // Waits for every load's worker (or prepares it here, without threads).
  void FinishLoads();
  // The last load error (empty when the last load succeeded).
  const std::string& lastError() const { return lastError_; }

 private:
  bool Resolve(std::string_view name, BuildEntry& out);
  bool BuildAndActivate(PreparedScene& data);
  void DropGatedLoads();
  void Sight(AsyncLoad& op);
  static void Finish(AsyncLoad& op);
  void SliceLoads();
  Engine& engine_;
  LoadTiming timing_ = LoadTiming::kFrameEnd;
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  bool threaded_ = false;  // the browser build has no threads
#else
  bool threaded_ = true;
#endif
  double loadSliceSeconds_ = 0.008;  // half a 60 Hz frame
  uint64_t frame_ = 0;
  uint64_t serials_ = 0;
  std::vector<LoadSighting> script_;
  size_t scriptAt_ = 0;
  uint64_t activations_ = 0;
  std::vector<std::shared_ptr<AsyncLoad>> dropped_;  // workers still to be joined
  bool pendingImmediate_ = false;
  BuildEntry immediate_;
  std::vector<std::shared_ptr<AsyncLoad>> async_;
  std::string lastError_;
};

}  // namespace engine
