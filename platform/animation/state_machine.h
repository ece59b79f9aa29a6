// The running state of one controller: parameter values, the current state and its time, a
// crossfade in progress. Advance() moves time, reports passed clip events and takes transitions;
// Evaluate() gives the pose. Knows nothing of objects; the Animator reads and writes transforms.
// During a crossfade only the state being entered fires events.
#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "animation/animator_controller.h"

namespace engine {

// A channel's value as the machine wants it written.
struct AnimChannelOut {
  enum Mode : uint8_t { Untouched, Value, Rotation };
  Mode mode = Untouched;
  Vec3 value{0};    // position, scale, or Euler degrees (Value)
  Quat rotation{1, 0, 0, 0};  // blended rotations (Rotation)
};

// What a channel holds when a blend starts; channels only one side animates blend from or to it.
struct AnimChannelSnapshot {
  Vec3 value{0};
  Quat rotation{1, 0, 0, 0};
};

enum class AnimParamResult { Ok, Unknown, WrongType };

class StateMachine {
 public:
  explicit StateMachine(std::shared_ptr<const AnimatorController> controller);

  const AnimatorController& controller() const { return *controller_; }
  const std::shared_ptr<const AnimatorController>& shared() const { return controller_; }

  AnimParamResult SetBool(std::string_view name, bool v);
  AnimParamResult SetFloat(std::string_view name, float v);
  AnimParamResult SetInteger(std::string_view name, int v);
  AnimParamResult SetTrigger(std::string_view name);
  AnimParamResult ResetTrigger(std::string_view name);
  // Reads leave `out` at false / 0 unless the result is Ok.
  AnimParamResult GetBool(std::string_view name, bool& out) const;
  AnimParamResult GetFloat(std::string_view name, float& out) const;
  AnimParamResult GetInteger(std::string_view name, int& out) const;

  // Switches to `state` at once, from its start, dropping any crossfade. False when unknown.
  bool Play(std::string_view state);

  // Moves time by `dt` seconds: passed events of the current state's clip are appended to
  // `events`, then at most one transition is taken.
  void Advance(float dt, std::vector<const ClipEvent*>& events);
  // A blend began in the last Advance: fill snapshot() from the objects before Evaluate.
  bool wantsSnapshot() const { return wantsSnapshot_; }
  std::vector<AnimChannelSnapshot>& snapshot() { wantsSnapshot_ = false; return snapshot_; }
  // One entry per controller channel.
  void Evaluate(std::vector<AnimChannelOut>& out);

  int currentState() const { return current_; }
  std::string_view currentStateName() const;
  float currentStateLength() const;
  // Time in the current state as a fraction of one pass (keeps growing past 1).
  float normalizedTime() const;
  bool inTransition() const { return blending_; }
  float blendWeight() const;

 private:
  AnimParamResult Find(std::string_view name, AnimParamType type, int& index) const;
  bool ConditionsHold(const AnimTransition& t) const;
  bool ExitTimeReached(const AnimTransition& t, double prevNorm, double norm, bool wasFresh) const;
  double Normalized(double time) const;
  double Rate(const AnimState& s) const;  // the state's speed times its speed parameter
  void Enter(int state);
  void SampleState(int state, double time, std::vector<Vec3>& values, std::vector<uint8_t>& has) const;

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<AnimParamValue> values_;
  int current_ = -1;
  double time_ = 0;     // unwrapped clip seconds in the current state
  bool fresh_ = true;   // entered and not yet advanced: events at 0 still due
  bool blending_ = false;
  int blendFrom_ = -1;  // -1: from the snapshot alone (an interrupted blend)
  double blendFromTime_ = 0;
  float blendElapsed_ = 0, blendDuration_ = 0;
  bool wantsSnapshot_ = false;
  std::vector<AnimChannelSnapshot> snapshot_;
  std::vector<Vec3> fromValues_, toValues_;
  std::vector<uint8_t> fromHas_, toHas_;
};

}  // namespace engine
