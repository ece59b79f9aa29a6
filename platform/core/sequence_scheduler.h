// Runs the engine's sequences: waits for the next frame or for scaled/real seconds, resumes in
// the order the waits began, stops by handle or by owner.
#pragma once
#include <coroutine>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ref.h"
#include "core/sequence.h"

namespace engine {

struct SequenceState {
  enum class Wait { None, Frame, Scaled, Real };
  uint64_t id = 0;
  Component* owner = nullptr;
  Liveness::Handle ownerHandle;
  std::coroutine_handle<Sequence::promise_type> root;
  std::coroutine_handle<> current;
  Wait wait = Wait::None;
  double until = 0;
  uint64_t waitFrame = 0;
  uint64_t waitOrder = 0;
  bool running = false;
  bool stopRequested = false;
  bool finished = false;
};

class SequenceScheduler {
 public:
  SequenceScheduler();
  ~SequenceScheduler();
  SequenceHandle Start(Component* owner, Sequence seq);
  void Stop(uint64_t id);
  void StopAllFor(const Component* owner);
  bool Running(uint64_t id) const;
  // Frame step 7: resumes every sequence whose wait is over, in the order the waits began.
  void ResumeReady(uint64_t frame, double scaledTime, double realTime);
  void Clear();
  size_t count() const { return states_.size(); }

  // Called by awaiters.
  void Suspend(SequenceState* s, SequenceState::Wait wait, double until, std::coroutine_handle<> at);
  static SequenceScheduler* current;
  uint64_t frame = 0;
  double scaledNow = 0, realNow = 0;

 private:
  void Resume(SequenceState* s);
  void Free(SequenceState* s);
  std::vector<std::unique_ptr<SequenceState>> states_;  // every live sequence
  std::vector<SequenceState*> waiting_;
  std::vector<SequenceState*> scratch_;
  std::vector<std::unique_ptr<SequenceState>> pool_;
  uint64_t nextId_ = 1;
  uint64_t nextOrder_ = 1;
};

}  // namespace engine
