// Sequence coroutine plumbing and the scheduler that resumes them.
#include "core/sequence.h"

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <new>
#include <utility>

#include "core/engine.h"
#include "core/sequence_scheduler.h"
#include "core/time.h"

namespace engine {

SequenceScheduler* SequenceScheduler::current = nullptr;

namespace {
// Freed coroutine frames by size class, linked through their own first bytes. Kept for the life
// of the process (a plain global, so no destruction order to get wrong at exit).
constexpr std::size_t kFrameGrain = 64;
constexpr std::size_t kFrameClasses = 32;  // frames up to 2 KiB are kept; larger ones are rare
struct FreeFrame {
  FreeFrame* next;
};
FreeFrame* g_freeFrames[kFrameClasses] = {};
std::mutex g_framesMutex;
// Rounds up to whole 64-byte grains: 100 bytes gives (100 + 63) / 64 = class 2, a 128-byte block.
std::size_t FrameClass(std::size_t n) { return (n + kFrameGrain - 1) / kFrameGrain; }

// Insertion sort: the list is nearly sorted and this never allocates.
void SortByWaitOrder(std::vector<SequenceState*>& v) {
  for (size_t i = 1; i < v.size(); ++i) {
    SequenceState* x = v[i];
    size_t j = i;
    while (j > 0 && v[j - 1]->waitOrder > x->waitOrder) {
      v[j] = v[j - 1];
      --j;
    }
    v[j] = x;
  }
}
}  // namespace

void* Sequence::promise_type::operator new(std::size_t n) {
  const std::size_t c = FrameClass(n);
  // Classes index g_freeFrames directly, so a frame over 31 * 64 = 1984 bytes goes to the global
  // heap. operator delete must make the same choice from the same size.
  if (c >= kFrameClasses) return ::operator new(n);
  {
    std::lock_guard lock(g_framesMutex);
    if (FreeFrame* f = g_freeFrames[c]) {
      g_freeFrames[c] = f->next;
      return f;
    }
  }
  // Allocates the full class size rather than n, because the block may later be reused for a
  // larger frame of the same class.
  return ::operator new(c * kFrameGrain);
}

void Sequence::promise_type::operator delete(void* p, std::size_t n) noexcept {
  if (!p) return;
  const std::size_t c = FrameClass(n);
  if (c >= kFrameClasses) return ::operator delete(p);
  auto* f = static_cast<FreeFrame*>(p);
  std::lock_guard lock(g_framesMutex);
  f->next = g_freeFrames[c];
  g_freeFrames[c] = f;
}

// Passes control on when a body ends. A nested sequence hands over straight to the parent awaiting
// it; a root only marks its state finished, and Resume frees the frame once control is back there.
std::coroutine_handle<> Sequence::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  auto& p = h.promise();
  p.done = true;
  if (p.continuation) return p.continuation;
  if (p.state) p.state->finished = true;
  return std::noop_coroutine();
}

// The child shares the parent's state, so a wait inside it records the child's handle and the
// scheduler later resumes that innermost frame directly. Returning h_ starts the child at once.
std::coroutine_handle<> Sequence::await_suspend(std::coroutine_handle<promise_type> parent) noexcept {
  h_.promise().state = parent.promise().state;
  h_.promise().continuation = parent;
  return h_;
}

void NextFrame::await_suspend(std::coroutine_handle<Sequence::promise_type> h) noexcept {
  if (auto* s = h.promise().state; s && SequenceScheduler::current)
    SequenceScheduler::current->Suspend(s, SequenceState::Wait::Frame, 0, h);
}
// The deadline counts from the time stored by the latest ResumeReady: with scaledNow at 10 and
// seconds at 0.5, it is 10.5.
void Seconds::await_suspend(std::coroutine_handle<Sequence::promise_type> h) noexcept {
  if (auto* s = h.promise().state; s && SequenceScheduler::current)
    SequenceScheduler::current->Suspend(s, SequenceState::Wait::Scaled,
                                        SequenceScheduler::current->scaledNow + seconds, h);
}
void RealSeconds::await_suspend(std::coroutine_handle<Sequence::promise_type> h) noexcept {
  if (auto* s = h.promise().state; s && SequenceScheduler::current)
    SequenceScheduler::current->Suspend(s, SequenceState::Wait::Real,
                                        SequenceScheduler::current->realNow + seconds, h);
}

bool SequenceHandle::running() const {
  return id != 0 && Engine::HasCurrent() && Engine::Current().sequences().Running(id);
}

SequenceScheduler::SequenceScheduler() {
  waiting_.reserve(256);
  scratch_.reserve(256);
}
SequenceScheduler::~SequenceScheduler() { Clear(); }

void SequenceScheduler::Clear() {
  for (auto& s : states_)
    if (s->root) s->root.destroy();
  states_.clear();
  waiting_.clear();
}

SequenceHandle SequenceScheduler::Start(Component* owner, Sequence seq) {
  auto h = seq.Release();
  if (!h) return {};
  std::unique_ptr<SequenceState> st;
  if (!pool_.empty()) {
    st = std::move(pool_.back());
    pool_.pop_back();
    *st = SequenceState{};
  } else {
    st = std::make_unique<SequenceState>();
  }
  SequenceState* s = st.get();
  s->id = nextId_++;
  s->owner = owner;
  s->ownerHandle = owner ? owner->handle() : Liveness::Handle{};
  s->root = h;
  s->current = h;
  h.promise().state = s;
  states_.push_back(std::move(st));
  const uint64_t id = s->id;
  // Every later step runs between frames with the frame's delta; the first runs here, and from a
  // physics callback (a trigger) `delta` would read as the physics step's. A fade must close the
  // same share of its gap whichever way it was started.
  auto& t = Time::s_;
  const bool fromPhysics = t.inPhysicsStep;
  const float physicsDelta = t.delta;
  if (fromPhysics) t.delta = t.frameDelta, t.inPhysicsStep = false;
  Resume(s);
  if (fromPhysics) t.delta = physicsDelta, t.inPhysicsStep = true;
  return {Running(id) ? id : 0};
}

void SequenceScheduler::Suspend(SequenceState* s, SequenceState::Wait wait, double until,
                                std::coroutine_handle<> at) {
  s->wait = wait;
  s->until = until;
  s->current = at;
  // ResumeReady needs a later frame than this one, so even a wait of zero seconds lasts until the
  // next frame.
  s->waitFrame = frame;
  s->waitOrder = nextOrder_++;
  waiting_.push_back(s);
}

void SequenceScheduler::Resume(SequenceState* s) {
  s->wait = SequenceState::Wait::None;
  s->running = true;
  // Saved and restored because a running body can call Start, which enters Resume again before the
  // outer one returns.
  SequenceScheduler* prev = current;
  current = this;
  s->current.resume();
  current = prev;
  s->running = false;
  if (s->finished || s->stopRequested) Free(s);
}

// Destroys the frame and returns the state to the pool. A sequence stopped from its own body can't
// be destroyed while it executes, so it is only flagged, and Resume calls back here afterwards.
void SequenceScheduler::Free(SequenceState* s) {
  if (s->running) {
    s->stopRequested = true;  // freed when it next suspends
    return;
  }
  std::erase(waiting_, s);
  // ResumeReady may be walking scratch_ by index, so the entry is nulled instead of erased.
  std::replace(scratch_.begin(), scratch_.end(), s, static_cast<SequenceState*>(nullptr));
  if (s->root) s->root.destroy();
  s->root = {};
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].get() == s) {
      pool_.push_back(std::move(states_[i]));
      // The last state fills the gap, so states_ has no lasting order; resume order comes from
      // waitOrder.
      states_[i] = std::move(states_.back());
      states_.pop_back();
      break;
    }
}

bool SequenceScheduler::Running(uint64_t id) const {
  for (auto& s : states_)
    if (s->id == id && !s->finished && !s->stopRequested) return true;
  return false;
}

void SequenceScheduler::Stop(uint64_t id) {
  for (auto& s : states_)
    if (s->id == id) return Free(s.get());
}

void SequenceScheduler::StopAllFor(const Component* owner) {
  for (size_t i = 0; i < states_.size();) {
    SequenceState* s = states_[i].get();
    if (s->owner == owner && !s->stopRequested) {
      const size_t before = states_.size();
      Free(s);
      // A running sequence is only flagged and stays in the list, so the size is unchanged and the
      // loop must step past it.
      if (states_.size() < before) continue;  // slot i now holds another state
    }
    ++i;
  }
}

void SequenceScheduler::ResumeReady(uint64_t frameNo, double scaledTime, double realTime) {
  frame = frameNo;
  scaledNow = scaledTime;
  realNow = realTime;
  // Waits begun during this pass go into waiting_, not the snapshot being walked.
  scratch_.swap(waiting_);
  waiting_.clear();
  // Waits appended while resuming carry later orders, so sorting the snapshot keeps the order
  // in which the waits began.
  SortByWaitOrder(scratch_);
  for (size_t i = 0; i < scratch_.size(); ++i) {
    SequenceState* s = scratch_[i];
    if (!s) continue;
    bool ready = false;
    if (s->waitFrame < frameNo) {
      switch (s->wait) {
        case SequenceState::Wait::Frame: ready = true; break;
        // The tolerance absorbs rounding in summed times: a deadline of 10.5 is met at 10.499995.
        case SequenceState::Wait::Scaled: ready = scaledTime >= s->until - 1e-5; break;
        case SequenceState::Wait::Real: ready = realTime >= s->until - 1e-5; break;
        case SequenceState::Wait::None: break;
      }
    }
    // A sequence whose owner was destroyed is freed instead of resumed. The owner test spares
    // sequences started without one, whose empty handle never reads as alive.
    if (ready && !Liveness::Alive(s->ownerHandle) && s->owner) {
      scratch_[i] = nullptr;
      Free(s);
      continue;
    }
    if (ready) {
      scratch_[i] = nullptr;
      Resume(s);
    } else {
      waiting_.push_back(s);
    }
  }
  // New waits and carried-over ones are mixed here: order 9, begun during the pass, may sit ahead
  // of an unready order 5.
  SortByWaitOrder(waiting_);
  scratch_.clear();
}

}  // namespace engine
