// Records of runs: what a run took from outside, frame by frame (every input event with its frame,
// every frame's delta, the screen, the background loads as the frames saw them), with the seed, the
// settings at start and a hash of the content, written as a playthrough file that `--play` runs
// again to the same state.
//
//   start: Start
//   seed: 7
//   allowErrors: true
//   steps: []
//   record:
//     content: 5be3e2b1c0d4a7f1      # hash of the content it ran on
//     settings: ["MouseSensitivity float 1.5"]   # the pref file's lines at start
//     frames: 3
//     deltas: [0.016666668, 0.017, 0.0161]
//     screens: [[0, 1280, 720, 96]]  # from frame: width, height, dpi
//     events: [[1, down, -1, 640, 360], [2, up, -1, 640, 360], [2, key, 5, 1], [2, mouse, 3, -1]]
//     loads: [[2, 1, 0.9, 1]]        # frame, load, progress, ready
//     fail: [2, error]               # (debug runs) fails on purpose at that frame
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/scene.h"
#include "input/input.h"

namespace engine {
class Node;
}

namespace gloam {

// A failure on purpose at a frame, for the tests of crash reports (`--debug-fail-at N:KIND`).
enum class DebugFail { None, Error, Throw, Crash };

// Items kept in chunks that are allocated once and then filled: appending allocates only when a
// chunk is full, never per frame.
template <class T, size_t kChunk = 8192>
class ChunkedLog {
 public:
  ChunkedLog() { chunks_.reserve(256); }
  void Add(const T& v) {
    if (size_ % kChunk == 0 && size_ / kChunk == chunks_.size()) chunks_.push_back(std::make_unique<T[]>(kChunk));
    chunks_[size_ / kChunk][size_ % kChunk] = v;
    ++size_;
  }
  size_t size() const { return size_; }
  const T& operator[](size_t i) const { return chunks_[i / kChunk][i % kChunk]; }

 private:
  std::vector<std::unique_ptr<T[]>> chunks_;
  size_t size_ = 0;
};

struct RecordedEvent {
  enum class Kind : uint8_t { Down, Move, Up, Key, Mouse };
  uint32_t frame = 0;
  Kind kind = Kind::Down;
  int id = 0;  // pointer id, or the key's code
  bool down = false;
  float x = 0, y = 0;
};
struct RecordedScreen {
  uint32_t frame = 0;
  int width = 0, height = 0;
  float dpi = 0;
};

// Everything a record holds, as read back for a replay.
struct Record {
  std::string start;
  unsigned long long seed = 0;
  std::string contentHash;
  std::vector<std::string> settings;  // the pref file's lines
  std::vector<float> deltas;
  std::vector<RecordedScreen> screens;
  std::vector<RecordedEvent> events;
  std::vector<engine::LoadSighting> loads;
  long long failFrame = -1;
  DebugFail fail = DebugFail::None;
};

// Reads the `record:` map of a playthrough file; false with `error` set on a malformed one.
bool ReadRecord(const engine::Node& n, Record& out, std::string& error);

// A hash of every file of the content folder (names and bytes), as hex.
std::string ContentHash(const std::string& contentDir);

// Watches an engine's frames and keeps what they took from outside. Attach it right after the
// first scene is loaded, before the first frame.
class RunRecorder : public engine::InputObserver {
 public:
  RunRecorder(engine::Engine& engine, std::string start, unsigned long long seed, std::string contentHash,
              std::vector<std::string> settings);
  ~RunRecorder() override;
  void Attach();
  void Detach();

  // Fails on purpose at frame `frame` (debug runs and their replays).
  void FailAt(long long frame, DebugFail how) { failFrame_ = frame, fail_ = how; }

  // The record so far as a playthrough file. Writes through a buffer of its own with write(2),
  // allocating nothing, so a fatal signal's handler may call it. False when the file cannot be
  // written.
  bool WriteTo(const char* path) const;
  long long frames() const { return static_cast<long long>(deltas_.size()); }

  void OnFrameInput() override;
  void OnPointer(const engine::PointerEvent& e) override;
  void OnKey(engine::Key key, bool down) override;
  void OnMouseDelta(engine::Vec2 pixels) override;

 private:
  void Sight(const engine::LoadSighting& s) { loads_.Add(s); }
  engine::Engine& engine_;
  std::string start_;
  unsigned long long seed_;
  std::string contentHash_;
  std::vector<std::string> settings_;
  ChunkedLog<float, 16384> deltas_;
  ChunkedLog<RecordedScreen, 256> screens_;
  ChunkedLog<RecordedEvent> events_;
  ChunkedLog<engine::LoadSighting, 256> loads_;
  RecordedScreen screen_;
  long long failFrame_ = -1;
  DebugFail fail_ = DebugFail::None;
  bool attached_ = false;
};

const char* DebugFailName(DebugFail f);
DebugFail DebugFailFromName(const std::string& name);

}  // namespace gloam
