// State-machine evaluation: parameters, exit times, triggers consumed by the transition that
// uses them, and crossfades between two states' poses.
#include "animation/state_machine.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Copies each parameter's initial value into `values_`, which stays parallel to
// `controller_->params`, so an index from `FindParam()` serves both. The default state is clamped
// into range; with no states `current_` stays -1, which the public methods test before touching a
// state.
StateMachine::StateMachine(std::shared_ptr<const AnimatorController> controller)
    : controller_(std::move(controller)) {
  values_.reserve(controller_->params.size());
  for (auto& p : controller_->params) values_.push_back(p.initial);
  if (!controller_->states.empty()) Enter(std::clamp(controller_->defaultState, 0, int(controller_->states.size()) - 1));
  // The per-channel buffers are sized once here; sampling and blending index them by channel
  // without growing them.
  const size_t n = controller_->channels.size();
  snapshot_.resize(n);
  fromValues_.resize(n);
  toValues_.resize(n);
  fromHas_.resize(n);
  toHas_.resize(n);
}

// On Unknown `index` is negative and on WrongType it points at a parameter of another type, so
// callers touch `values_` only on Ok.
AnimParamResult StateMachine::Find(std::string_view name, AnimParamType type, int& index) const {
  index = controller_->FindParam(name);
  if (index < 0) return AnimParamResult::Unknown;
  const AnimParamType actual = controller_->params[index].type;
  return actual == type ? AnimParamResult::Ok : AnimParamResult::WrongType;
}

AnimParamResult StateMachine::SetBool(std::string_view name, bool v) {
  int i;
  const auto r = Find(name, AnimParamType::Bool, i);
  if (r == AnimParamResult::Ok) values_[i].b = v;
  return r;
}
AnimParamResult StateMachine::SetFloat(std::string_view name, float v) {
  int i;
  const auto r = Find(name, AnimParamType::Float, i);
  if (r == AnimParamResult::Ok) values_[i].f = v;
  return r;
}
AnimParamResult StateMachine::SetInteger(std::string_view name, int v) {
  int i;
  const auto r = Find(name, AnimParamType::Int, i);
  if (r == AnimParamResult::Ok) values_[i].i = v;
  return r;
}
// A trigger stays set until a transition that tests it is taken or `ResetTrigger()` clears it;
// setting it twice before then counts once.
AnimParamResult StateMachine::SetTrigger(std::string_view name) {
  int i;
  const auto r = Find(name, AnimParamType::Trigger, i);
  if (r == AnimParamResult::Ok) values_[i].b = true;
  return r;
}
AnimParamResult StateMachine::ResetTrigger(std::string_view name) {
  int i;
  const auto r = Find(name, AnimParamType::Trigger, i);
  if (r == AnimParamResult::Ok) values_[i].b = false;
  return r;
}
AnimParamResult StateMachine::GetBool(std::string_view name, bool& out) const {
  int i;
  out = false;
  const auto r = Find(name, AnimParamType::Bool, i);
  if (r == AnimParamResult::Ok) out = values_[i].b;
  return r;
}
AnimParamResult StateMachine::GetFloat(std::string_view name, float& out) const {
  int i;
  out = 0;
  const auto r = Find(name, AnimParamType::Float, i);
  if (r == AnimParamResult::Ok) out = values_[i].f;
  return r;
}
AnimParamResult StateMachine::GetInteger(std::string_view name, int& out) const {
  int i;
  out = 0;
  const auto r = Find(name, AnimParamType::Int, i);
  if (r == AnimParamResult::Ok) out = values_[i].i;
  return r;
}

// Parameters and pending triggers are kept. The pending snapshot request is dropped because no
// blend is left to read it.
bool StateMachine::Play(std::string_view state) {
  const int s = controller_->FindState(state);
  if (s < 0) return false;
  blending_ = false;
  blendFrom_ = -1;
  wantsSnapshot_ = false;
  Enter(s);
  return true;
}

void StateMachine::Enter(int state) {
  current_ = state;
  time_ = 0;
  fresh_ = true;
}

std::string_view StateMachine::currentStateName() const {
  return current_ < 0 ? std::string_view() : std::string_view(controller_->states[current_].name);
}

float StateMachine::currentStateLength() const {
  return current_ < 0 ? 0.0f : controller_->states[current_].length();
}

// Clip seconds per real second: speed 0.6 with a parameter of 2 gives 1.2. The order of the
// `std::max` arguments matters: with 0 first, a NaN parameter also yields 0.
double StateMachine::Rate(const AnimState& s) const {
  if (s.speedParameter < 0) return s.speed;
  return double(s.speed) * std::max(0.0f, values_[s.speedParameter].f);
}

// Not wrapped: 2.5 in a looping state is halfway through its third pass. An empty or zero-length
// clip reads as finished. Needs a current state.
double StateMachine::Normalized(double time) const {
  const float l = controller_->states[current_].clipLength();
  return l > 0 ? time / l : 1.0;
}

float StateMachine::normalizedTime() const { return current_ < 0 ? 0.0f : static_cast<float>(Normalized(time_)); }

float StateMachine::blendWeight() const {
  return blending_ && blendDuration_ > 0 ? std::clamp(blendElapsed_ / blendDuration_, 0.0f, 1.0f) : 1.0f;
}

// An empty list holds. Triggers are only read here, so a transition that fails on another
// condition leaves them set.
bool StateMachine::ConditionsHold(const AnimTransition& t) const {
  for (const AnimCondition& c : t.conditions) {
    const AnimParamValue& v = values_[c.param];
    const bool isInt = controller_->params[c.param].type == AnimParamType::Int;
    bool ok = false;
    switch (c.op) {
      case AnimCondOp::IsTrue:
      case AnimCondOp::TriggerSet: ok = v.b; break;
      case AnimCondOp::IsFalse: ok = !v.b; break;
      case AnimCondOp::Greater: ok = isInt ? v.i > c.ithreshold : v.f > c.threshold; break;
      case AnimCondOp::Less: ok = isInt ? v.i < c.ithreshold : v.f < c.threshold; break;
      case AnimCondOp::Equals: ok = v.i == c.ithreshold; break;
      case AnimCondOp::NotEqual: ok = v.i != c.ithreshold; break;
    }
    if (!ok) return false;
  }
  return true;
}

bool StateMachine::ExitTimeReached(const AnimTransition& t, double prevNorm, double norm, bool wasFresh) const {
  const AnimState& s = controller_->states[current_];
  if (s.clipLength() <= 0) return true;  // nothing to wait for
  // Without looping the mark, once passed, stays reached, so conditions that turn true later can
  // still take the transition.
  if (!s.loop) return norm >= t.exitTime;
  // Looping: the mark comes round once per pass (e, e + 1, ...); a pass whose mark finds the
  // conditions false waits for the next one.
  if (norm < t.exitTime) return false;
  // The latest mark at or before `norm`, which must lie within this step. With exitTime 0.25, a
  // step from 1.1 to 1.3 gives mark 1.25 and passes; the next step from 1.3 to 1.5 gives 1.25
  // again and fails. A fresh state also accepts a mark exactly at its start, so exitTime 0 works
  // on the first step.
  const double mark = t.exitTime + std::floor(norm - t.exitTime);
  return wasFresh ? mark >= prevNorm : mark > prevNorm;
}

void StateMachine::Advance(float dt, std::vector<const ClipEvent*>& events) {
  if (current_ < 0) return;
  // Negative steps become 0 too. A zero step still evaluates transitions.
  if (!(dt > 0)) dt = 0;  // also drops NaN
  const auto& states = controller_->states;
  if (blending_) {
    blendElapsed_ += dt;
    // The state being left keeps moving at its own rate during the fade, but its events are not
    // collected.
    if (blendFrom_ >= 0) blendFromTime_ += double(dt) * Rate(states[blendFrom_]);
    // Ending the blend before transitions are examined lets the current state's own ones be taken
    // in this same call.
    if (blendElapsed_ >= blendDuration_) blending_ = false, blendFrom_ = -1;
  }

  const AnimState& s = states[current_];
  // The old time and freshness are saved before being overwritten; event collection and the
  // exit-time test both need the interval just covered.
  const double prev = time_;
  const bool wasFresh = fresh_;
  time_ += double(dt) * Rate(s);
  fresh_ = false;
  if (s.clip) s.clip->CollectEvents(prev, time_, s.loop, wasFresh, events);

  // Transitions from any state come first, in file order, and may cut into a blend; a state's
  // own wait for its blend to finish. The first any-state rule that holds wins; when it names
  // the state already playing nothing happens (no re-entry, and no lower rule can pull the
  // machine away, which would flip between two states every frame).
  const double prevNorm = Normalized(prev), norm = Normalized(time_);
  const AnimTransition* take = nullptr;
  for (int i : controller_->fromAny) {
    const AnimTransition& t = controller_->transitions[i];
    if (!ConditionsHold(t)) continue;
    if (t.to != current_) take = &t;
    break;
  }
  if (!take && !blending_) {
    for (int i : controller_->outgoing[current_]) {
      const AnimTransition& t = controller_->transitions[i];
      if ((!t.hasExitTime || ExitTimeReached(t, prevNorm, norm, wasFresh)) && ConditionsHold(t)) {
        take = &t;
        break;
      }
    }
  }
  if (!take) return;

  // Only triggers listed by the chosen transition are consumed; others stay pending.
  for (const AnimCondition& c : take->conditions)
    if (c.op == AnimCondOp::TriggerSet) values_[c.param].b = false;
  if (take->blend > 0) {
    // An interrupted blend fades from what the objects show now.
    blendFrom_ = blending_ ? -1 : current_;
    // Must be copied before `Enter()` zeroes `time_`.
    blendFromTime_ = time_;
    blending_ = true;
    blendElapsed_ = 0;
    blendDuration_ = take->blend;
    wantsSnapshot_ = true;
  } else {
    blending_ = false;
    blendFrom_ = -1;
  }
  // The new state starts at 0 with no share of this `dt`; its first events come with the next
  // call.
  Enter(take->to);
}

// Entries of `values` whose `has` flag is 0 keep old data, so callers must check the flag first.
void StateMachine::SampleState(int state, double time, std::vector<Vec3>& values, std::vector<uint8_t>& has) const {
  std::fill(has.begin(), has.end(), uint8_t{0});
  const AnimState& s = controller_->states[state];
  if (!s.clip) return;
  const float local = s.clip->LocalTime(time, s.loop);
  for (auto [channel, track] : s.channels) {
    values[channel] = s.clip->tracks[track].Sample(local);
    has[channel] = 1;
  }
}

// Call after `Advance()`, and after filling the snapshot if one was requested, since blends read
// it for any channel that one side lacks.
void StateMachine::Evaluate(std::vector<AnimChannelOut>& out) {
  const auto& channels = controller_->channels;
  out.resize(channels.size());
  for (auto& o : out) o.mode = AnimChannelOut::Untouched;
  if (current_ < 0) return;
  SampleState(current_, time_, toValues_, toHas_);
  if (!blending_) {
    // Outside a blend, Euler channels are passed on as plain degrees; channels this state doesn't
    // animate remain Untouched.
    for (size_t i = 0; i < channels.size(); ++i)
      if (toHas_[i]) out[i].mode = AnimChannelOut::Value, out[i].value = toValues_[i];
    return;
  }
  if (blendFrom_ >= 0) SampleState(blendFrom_, blendFromTime_, fromValues_, fromHas_);
  else std::fill(fromHas_.begin(), fromHas_.end(), uint8_t{0});
  const float w = blendWeight();
  for (size_t i = 0; i < channels.size(); ++i) {
    if (!fromHas_[i] && !toHas_[i]) continue;
    if (channels[i].property == AnimProperty::LocalEulerAngles) {
      // Blended as quaternions because interpolating degrees from 350 to 10 would swing through
      // 180.
      const Quat a = fromHas_[i] ? Euler(fromValues_[i]) : snapshot_[i].rotation;
      const Quat b = toHas_[i] ? Euler(toValues_[i]) : snapshot_[i].rotation;
      out[i].mode = AnimChannelOut::Rotation;
      out[i].rotation = Slerp(a, b, w);
    } else {
      const Vec3 a = fromHas_[i] ? fromValues_[i] : snapshot_[i].value;
      const Vec3 b = toHas_[i] ? toValues_[i] : snapshot_[i].value;
      out[i].mode = AnimChannelOut::Value;
      // With 2 in the snapshot, 6 in the entered state and a weight of 0.25, the result is 3.
      out[i].value = a + (b - a) * w;
    }
  }
}

}  // namespace engine
