// State-machine controllers read from *.controller.yaml: parameters, states with their clips,
// transitions with conditions, exit times and blends. Immutable once loaded; shared by animators.
//   parameters: [{name: isChasing, type: bool}, {name: speed, type: float, default: 0},
//                {name: hits, type: int}, {name: attack, type: trigger}]
//   default: idle                       # else the first state
//   states:
//     - {name: idle, clip: animations/creature/idle.clip.yaml, loop: true, speed: 1}
//     - {name: walk, clip: ..., loop: true, speed: 0.6, speedParameter: speed}  # rate x a float param
//     - {name: attack, clip: {length: 0.6, tracks: [...], events: [...]}}   # inline clip
//   transitions:                        # any-state ones first, then the state's own, file order
//     - {from: any, to: attack, conditions: [{param: attack}], blend: 0.1}   # trigger, consumed
//     - {from: idle, to: run, conditions: [{param: isChasing, is: true}, {param: speed, greater: 1}]}
//     - {from: attack, to: idle, exitTime: 1}  # fraction of the state; ints also take equals/notEqual
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "animation/animation_clip.h"

namespace engine {

enum class AnimParamType : uint8_t { Bool, Float, Int, Trigger };
const char* AnimParamTypeName(AnimParamType t);
template <>
struct EnumNames<AnimParamType> {
  static const std::vector<std::pair<const char*, AnimParamType>>& values();
};

struct AnimParamValue {
  bool b = false;  // bool and trigger
  float f = 0;
  int i = 0;
};

struct AnimParam {
  std::string name;
  AnimParamType type = AnimParamType::Bool;
  AnimParamValue initial;
};

enum class AnimCondOp : uint8_t { IsTrue, IsFalse, Greater, Less, Equals, NotEqual, TriggerSet };

struct AnimCondition {
  int param = -1;
  AnimCondOp op = AnimCondOp::IsTrue;
  float threshold = 0;  // float parameters
  int ithreshold = 0;   // int parameters
};

struct AnimTransition {
  int from = -1;  // -1: from any state
  int to = 0;
  std::vector<AnimCondition> conditions;  // all must hold
  bool hasExitTime = false;
  float exitTime = 0;  // fraction of the source state (1 = its end)
  float blend = 0;     // seconds of crossfade
};

// One animated value: a property of the object itself ("") or of a descendant.
struct AnimChannel {
  std::string path;
  AnimProperty property = AnimProperty::LocalPosition;
};

struct AnimState {
  std::string name;
  std::shared_ptr<const AnimationClip> clip;  // null: an empty state (no pose, length 0)
  bool loop = false;
  float speed = 1;
  // A float parameter the rate is multiplied by (-1: none), so a walk cycle keeps pace with the
  // speed the game writes there; negative values count as 0.
  int speedParameter = -1;
  // (channel index, track index in clip) for each track of the clip.
  std::vector<std::pair<int, int>> channels;
  // Seconds one pass takes: clip length / speed (infinite at speed 0).
  float length() const;
  float clipLength() const { return clip ? clip->length : 0; }
};

class AnimatorController {
 public:
  std::vector<AnimParam> params;
  std::vector<AnimState> states;
  std::vector<AnimTransition> transitions;  // file order; "any" ones are tried first
  std::vector<AnimChannel> channels;        // every channel any state animates
  int defaultState = 0;
  std::string file;

  // Transition indexes by source state, and those from any state.
  std::vector<std::vector<int>> outgoing;
  std::vector<int> fromAny;

  int FindParam(std::string_view name) const;
  int FindState(std::string_view name) const;

  static std::shared_ptr<AnimatorController> LoadAsset(const std::string& fullPath, const std::string& relPath,
                                                       std::string& error);
  // Loads a clip named by content-relative path (from a state's `clip:`); null with `error`.
  using ClipLoader = std::function<std::shared_ptr<const AnimationClip>(const std::string& rel, std::string& error)>;
  // Reads the text of a controller file; problems are appended to `errors`.
  static std::shared_ptr<AnimatorController> Parse(const std::string& text, const std::string& file,
                                                   const ClipLoader& loadClip, std::vector<ContentError>& errors);
};

}  // namespace engine
