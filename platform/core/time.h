// Frame timing, read by every component. Set by the engine at the start of each frame.
#pragma once
#include <cstdint>

namespace engine {

class Time {
 public:
  static float time() { return s_.time; }                 // scaled game seconds since start
  static float delta() { return s_.delta; }               // scaled frame delta
  static float unscaledDelta() { return s_.unscaledDelta; }
  static float unscaledTime() { return s_.unscaledTime; }
  static float fixedDelta() { return s_.fixedDelta; }     // physics step length, 0.02
  // During a physics step `delta()` reads as `fixedDelta()`.
  static float timeScale() { return s_.timeScale; }
  static void SetTimeScale(float scale) { s_.timeScale = scale < 0 ? 0 : scale; }
  static float maxDelta() { return s_.maxDelta; }
  static uint64_t frameCount() { return s_.frameCount; }
  static bool inPhysicsStep() { return s_.inPhysicsStep; }

 private:
  friend class Engine;
  friend class SequenceScheduler;  // a sequence's steps see the frame's delta (see Start)
  struct State {
    float time = 0, delta = 0, unscaledDelta = 0, unscaledTime = 0;
    float fixedDelta = 0.02f, timeScale = 1, maxDelta = 1.0f / 3.0f;
    float frameDelta = 0;
    uint64_t frameCount = 0;
    bool inPhysicsStep = false;
  };
  static State s_;
};

}  // namespace engine
