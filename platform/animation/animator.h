// The Animator component: runs a controller's state machine on its object, writes the pose into
// the object's and its descendants' transforms and calls the operations clip events name.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "animation/animator_controller.h"
#include "animation/state_machine.h"
#include "content/codecs.h"
#include "content/schema.h"
#include "core/object.h"

namespace engine {

class Animator : public Component {
  GLOAM_COMPONENT(Animator, Component)
 public:
  Asset<AnimatorController> controller;

  static void Describe(Schema<Animator>& s);

  // Switches to the state at once, from its start; an unknown name warns (once) and does nothing.
  void Play(std::string_view stateName);
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name);
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name);
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name);
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);

  // Seconds one pass of layer 0's current state takes (clip length / speed); 0 without one.
  float GetCurrentStateLength();
  std::string_view currentStateName();
  float currentNormalizedTime();
  bool inTransition();

  // Assigns a controller (restarting at its default state with default parameters), or none.
  void SetController(Asset<AnimatorController> c);
  // The object stops being animated: transforms keep their last pose, parameters read false/0.
  void RemoveController() { SetController({}); }
  bool hasController() const { return bool(controller); }

  // Moves the machine by `dt` scaled seconds and writes the pose (the animation world's step);
  // clip events passed go to `events` for the caller to fire.
  void Advance(float dt, std::vector<const ClipEvent*>& events);
  // Calls one clip event's operation on this object.
  void Fire(const ClipEvent& e);

 private:
  // Content-callable forms (operations take at most one argument).
  void PlayOp(const std::string& s) { Play(s); }
  void SetTriggerOp(const std::string& s) { SetTrigger(s); }
  void ResetTriggerOp(const std::string& s) { ResetTrigger(s); }

  // Rebuilds the machine when `controller` changed (including by direct assignment).
  StateMachine* Machine();
  void Bind();
  void WarnOnce(std::string_view key, const std::string& message);
  void Report(AnimParamResult r, std::string_view name, const char* wanted);

  std::optional<StateMachine> machine_;
  const AnimatorController* machineOf_ = nullptr;
  bool bound_ = false;
  std::vector<Ref<Transform>> targets_;  // per channel; absent: path not found
  std::vector<AnimChannelOut> pose_;
  std::vector<std::string> warned_;  // keys already warned about
};

}  // namespace engine
