// Timed sequences: C++20 coroutines owned by a component.
//   engine::Sequence Fade() { while (...) co_await engine::NextFrame{}; co_await engine::Seconds{0.5f}; }
//   handle_ = StartSequence(Fade());   // the first step runs inside this call
#pragma once
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

class Component;
class SequenceScheduler;

struct SequenceState;

class Sequence {
 public:
  struct promise_type {
    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
    // Frames are recycled: a component restarting the same sequence (a fade on every wound) would
    // otherwise allocate in the middle of play.
    static void* operator new(std::size_t n);
    static void operator delete(void* p, std::size_t n) noexcept;

    SequenceState* state = nullptr;             // scheduler record of the outermost sequence
    std::coroutine_handle<> continuation;       // parent awaiting this one, if nested
    bool done = false;
  };

  Sequence() = default;
  Sequence(Sequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      Destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Sequence() { Destroy(); }

  // Awaiting another sequence runs it to its end as part of this one.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent) noexcept;
  void await_resume() noexcept {}

  std::coroutine_handle<promise_type> Release() { return std::exchange(h_, {}); }

 private:
  explicit Sequence(std::coroutine_handle<promise_type> h) : h_(h) {}
  void Destroy() {
    if (h_) h_.destroy();
    h_ = {};
  }
  std::coroutine_handle<promise_type> h_;
};

// Resume on the next frame (delta may be 0 when time is frozen).
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Sequence::promise_type> h) noexcept;
  void await_resume() const noexcept {}
};

// Resume on the first frame whose scaled game time is at or past now + seconds.
struct Seconds {
  float seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Sequence::promise_type> h) noexcept;
  void await_resume() const noexcept {}
};

// Same in unscaled (real) time: runs while the time scale is 0.
struct RealSeconds {
  float seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Sequence::promise_type> h) noexcept;
  void await_resume() const noexcept {}
};

// Identifies a running sequence; empty or ended handles are harmless to stop.
struct SequenceHandle {
  uint64_t id = 0;
  bool empty() const { return id == 0; }
  bool running() const;
};

}  // namespace engine
