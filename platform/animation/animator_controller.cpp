// Controller files: parameters, states, transitions; every name is checked while loading so a
// typo is a content error with its line, not a silent state machine that never moves.
#include "animation/animator_controller.h"

#include <cmath>
#include <limits>

namespace engine {

using anim_detail::At;

const char* AnimParamTypeName(AnimParamType t) {
  switch (t) {
    case AnimParamType::Bool: return "bool";
    case AnimParamType::Float: return "float";
    case AnimParamType::Int: return "int";
    case AnimParamType::Trigger: return "trigger";
  }
  return "?";
}

float AnimState::length() const {
  const float l = clipLength();
  if (l <= 0) return 0;
  if (speed <= 0) return std::numeric_limits<float>::infinity();
  return l / speed;
}

int AnimatorController::FindParam(std::string_view name) const {
  for (size_t i = 0; i < params.size(); ++i)
    if (params[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindState(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

namespace {

void CheckKeys(const YAML::Node& map, std::initializer_list<const char*> allowed, const std::string& file,
               const char* what, std::vector<std::string>& errors) {
  for (auto it = map.begin(); it != map.end(); ++it) {
    const std::string key = it->first.Scalar();
    bool known = false;
    for (const char* a : allowed) known |= key == a;
    if (!known) errors.push_back(At(file, it->first.Mark(), std::string("unknown key '") + key + "' in " + what));
  }
}

void ReadParams(const YAML::Node& list, AnimatorController& c, std::vector<std::string>& errors) {
  const std::string& file = c.file;
  if (!list.IsSequence()) return errors.push_back(At(file, list.Mark(), "parameters must be a list of {name, type, default}"));
  for (size_t i = 0; i < list.size(); ++i) {
    const YAML::Node p = list[i];
    if (!p.IsMap() || !p["name"] || !p["name"].IsScalar() || !p["type"] || !p["type"].IsScalar()) {
      errors.push_back(At(file, p.Mark(), "a parameter is {name, type: bool|float|int|trigger, default}"));
      continue;
    }
    CheckKeys(p, {"name", "type", "default"}, file, "a parameter", errors);
    AnimParam param;
    param.name = p["name"].Scalar();
    const std::string type = p["type"].Scalar();
    if (type == "bool") param.type = AnimParamType::Bool;
    else if (type == "float") param.type = AnimParamType::Float;
    else if (type == "int") param.type = AnimParamType::Int;
    else if (type == "trigger") param.type = AnimParamType::Trigger;
    else {
      errors.push_back(At(file, p["type"].Mark(), "unknown parameter type '" + type + "' (bool, float, int, trigger)"));
      continue;
    }
    if (c.FindParam(param.name) >= 0) errors.push_back(At(file, p["name"].Mark(), "parameter '" + param.name + "' is declared twice"));
    if (const YAML::Node d = p["default"]) {
      bool ok = true;
      switch (param.type) {
        case AnimParamType::Bool:
        case AnimParamType::Trigger: ok = anim_detail::ReadBool(d, param.initial.b); break;
        case AnimParamType::Float: ok = anim_detail::ReadFloat(d, param.initial.f); break;
        case AnimParamType::Int: ok = anim_detail::ReadInt(d, param.initial.i); break;
      }
      if (!ok) errors.push_back(At(file, d.Mark(), "default does not fit a " + type + " parameter"));
    }
    c.params.push_back(std::move(param));
  }
}

int ChannelFor(AnimatorController& c, const AnimTrack& t) {
  for (size_t i = 0; i < c.channels.size(); ++i)
    if (c.channels[i].path == t.path && c.channels[i].property == t.property) return static_cast<int>(i);
  c.channels.push_back({t.path, t.property});
  return static_cast<int>(c.channels.size() - 1);
}

void ReadStates(const YAML::Node& list, AnimatorController& c, const AnimatorController::ClipLoader& loadClip,
                std::vector<std::string>& errors) {
  const std::string& file = c.file;
  if (!list.IsSequence()) return errors.push_back(At(file, list.Mark(), "states must be a list of {name, clip, loop, speed}"));
  for (size_t i = 0; i < list.size(); ++i) {
    const YAML::Node s = list[i];
    if (!s.IsMap() || !s["name"] || !s["name"].IsScalar()) {
      errors.push_back(At(file, s.Mark(), "a state is {name, clip, loop, speed}"));
      continue;
    }
    CheckKeys(s, {"name", "clip", "loop", "speed"}, file, "a state", errors);
    AnimState state;
    state.name = s["name"].Scalar();
    if (state.name.empty() || state.name == "any")
      errors.push_back(At(file, s["name"].Mark(), "'" + state.name + "' cannot name a state"));
    if (c.FindState(state.name) >= 0)
      errors.push_back(At(file, s["name"].Mark(), "state '" + state.name + "' is declared twice"));
    if (const YAML::Node n = s["loop"]; n && !anim_detail::ReadBool(n, state.loop))
      errors.push_back(At(file, n.Mark(), "loop must be true or false"));
    if (const YAML::Node n = s["speed"]; n && (!anim_detail::ReadFloat(n, state.speed) || state.speed < 0))
      errors.push_back(At(file, n.Mark(), "speed must be a number, 0 or more"));
    if (const YAML::Node clip = s["clip"]; clip && !clip.IsNull()) {
      if (clip.IsScalar()) {
        std::string error;
        state.clip = loadClip(clip.Scalar(), error);
        if (!state.clip) errors.push_back(At(file, clip.Mark(), "clip '" + clip.Scalar() + "': " + error));
      } else {
        state.clip = AnimationClip::Parse(clip, file, errors);
      }
    }
    if (state.clip)
      for (size_t t = 0; t < state.clip->tracks.size(); ++t)
        state.channels.emplace_back(ChannelFor(c, state.clip->tracks[t]), static_cast<int>(t));
    c.states.push_back(std::move(state));
  }
}

void ReadCondition(const YAML::Node& n, AnimatorController& c, AnimTransition& tr, std::vector<std::string>& errors) {
  const std::string& file = c.file;
  if (!n.IsMap() || !n["param"] || !n["param"].IsScalar()) {
    return errors.push_back(
        At(file, n.Mark(), "a condition is {param, is: true|false} / {param, greater|less: x} / {param} for a trigger"));
  }
  CheckKeys(n, {"param", "is", "greater", "less", "equals", "notEqual"}, file, "a condition", errors);
  const std::string name = n["param"].Scalar();
  AnimCondition cond;
  cond.param = c.FindParam(name);
  if (cond.param < 0) return errors.push_back(At(file, n["param"].Mark(), "no parameter named '" + name + "'"));
  const AnimParamType type = c.params[cond.param].type;
  int tests = 0;
  for (const char* k : {"is", "greater", "less", "equals", "notEqual"}) tests += n[k] ? 1 : 0;
  const auto wrong = [&](const std::string& what) {
    errors.push_back(At(file, n.Mark(), std::string(AnimParamTypeName(type)) + " parameter '" + name + "' " + what));
  };
  switch (type) {
    case AnimParamType::Trigger:
      cond.op = AnimCondOp::TriggerSet;
      if (tests) wrong("takes no test: the condition is that it is set");
      break;
    case AnimParamType::Bool: {
      bool v = true;
      if (tests != 1 || !n["is"] || !anim_detail::ReadBool(n["is"], v)) return wrong("needs is: true or is: false");
      cond.op = v ? AnimCondOp::IsTrue : AnimCondOp::IsFalse;
      break;
    }
    case AnimParamType::Float:
      if (tests != 1 || !(n["greater"] || n["less"])) return wrong("needs greater: x or less: x");
      cond.op = n["greater"] ? AnimCondOp::Greater : AnimCondOp::Less;
      if (!anim_detail::ReadFloat(n["greater"] ? n["greater"] : n["less"], cond.threshold)) return wrong("compares with a number");
      break;
    case AnimParamType::Int: {
      const char* key = nullptr;
      for (auto [k, op] : {std::pair{"greater", AnimCondOp::Greater}, std::pair{"less", AnimCondOp::Less},
                           std::pair{"equals", AnimCondOp::Equals}, std::pair{"notEqual", AnimCondOp::NotEqual}})
        if (n[k]) key = k, cond.op = op;
      if (tests != 1 || !key) return wrong("needs one of greater, less, equals, notEqual");
      if (!anim_detail::ReadInt(n[key], cond.ithreshold)) return wrong("compares with a whole number");
      break;
    }
  }
  tr.conditions.push_back(cond);
}

void ReadTransitions(const YAML::Node& list, AnimatorController& c, std::vector<std::string>& errors) {
  const std::string& file = c.file;
  if (!list.IsSequence()) return errors.push_back(At(file, list.Mark(), "transitions must be a list"));
  for (size_t i = 0; i < list.size(); ++i) {
    const YAML::Node t = list[i];
    if (!t.IsMap()) {
      errors.push_back(At(file, t.Mark(), "a transition is {from, to, conditions, exitTime, blend}"));
      continue;
    }
    CheckKeys(t, {"from", "to", "conditions", "exitTime", "blend"}, file, "a transition", errors);
    AnimTransition tr;
    bool ok = true;
    const YAML::Node from = t["from"];
    if (!from || !from.IsScalar()) {
      errors.push_back(At(file, t.Mark(), "a transition needs from: <state> or from: any"));
      ok = false;
    } else if (from.Scalar() != "any" && (tr.from = c.FindState(from.Scalar())) < 0) {
      errors.push_back(At(file, from.Mark(), "no state named '" + from.Scalar() + "'"));
      ok = false;
    }
    const YAML::Node to = t["to"];
    if (!to || !to.IsScalar()) {
      errors.push_back(At(file, t.Mark(), "a transition needs to: <state>"));
      ok = false;
    } else if ((tr.to = c.FindState(to.Scalar())) < 0) {
      errors.push_back(At(file, to.Mark(), "no state named '" + to.Scalar() + "'"));
      ok = false;
    }
    if (const YAML::Node conds = t["conditions"]) {
      if (!conds.IsSequence()) errors.push_back(At(file, conds.Mark(), "conditions must be a list"));
      for (size_t k = 0; conds.IsSequence() && k < conds.size(); ++k) ReadCondition(conds[k], c, tr, errors);
    }
    if (const YAML::Node e = t["exitTime"]) {
      tr.hasExitTime = true;
      if (!anim_detail::ReadFloat(e, tr.exitTime) || tr.exitTime < 0)
        errors.push_back(At(file, e.Mark(), "exitTime is a fraction of the state, 0 or more"));
      if (from && from.IsScalar() && from.Scalar() == "any")
        errors.push_back(At(file, e.Mark(), "a transition from any state cannot have an exit time"));
    }
    if (const YAML::Node b = t["blend"]; b && (!anim_detail::ReadFloat(b, tr.blend) || tr.blend < 0))
      errors.push_back(At(file, b.Mark(), "blend is seconds of crossfade, 0 or more"));
    // Neither conditions nor an exit time would leave the state on the very first frame.
    if (tr.conditions.empty() && !tr.hasExitTime)
      errors.push_back(At(file, t.Mark(), "a transition needs conditions or an exit time"));
    if (ok) c.transitions.push_back(std::move(tr));
  }
}

}  // namespace

std::shared_ptr<AnimatorController> AnimatorController::Parse(const YAML::Node& node, const std::string& file,
                                                              const ClipLoader& loadClip,
                                                              std::vector<std::string>& errors) {
  const size_t errorsBefore = errors.size();
  auto c = std::make_shared<AnimatorController>();
  c->file = file;
  if (!node.IsMap()) {
    errors.push_back(At(file, node.Mark(), "expected a controller map {parameters, states, default, transitions}"));
    return nullptr;
  }
  CheckKeys(node, {"parameters", "states", "default", "transitions"}, file, "a controller", errors);
  if (const YAML::Node p = node["parameters"]) ReadParams(p, *c, errors);
  if (const YAML::Node s = node["states"]) ReadStates(s, *c, loadClip, errors);
  if (const YAML::Node d = node["default"]) {
    if (!d.IsScalar() || (c->defaultState = c->FindState(d.Scalar())) < 0)
      errors.push_back(At(file, d.Mark(), "default names no state"));
  }
  if (const YAML::Node t = node["transitions"]) ReadTransitions(t, *c, errors);
  if (errors.size() != errorsBefore) return nullptr;

  c->outgoing.assign(c->states.size(), {});
  for (size_t i = 0; i < c->transitions.size(); ++i) {
    const int from = c->transitions[i].from;
    (from < 0 ? c->fromAny : c->outgoing[from]).push_back(static_cast<int>(i));
  }
  return c;
}

std::shared_ptr<AnimatorController> AnimatorController::LoadAsset(const std::string& fullPath,
                                                                  const std::string& relPath, std::string& error) {
  const std::string shown = "content/" + relPath;
  YAML::Node root;
  if (!anim_detail::LoadYamlFile(fullPath, shown, root, error)) return nullptr;
  // Clips go through the shared cache: a clip used by several controllers loads once.
  const ClipLoader loadClip = [](const std::string& rel, std::string& err) -> std::shared_ptr<const AnimationClip> {
    return engine::LoadAsset<AnimationClip>(rel, err).shared();
  };
  std::vector<std::string> errors;
  auto c = Parse(root, shown, loadClip, errors);
  if (!c) error = anim_detail::JoinErrors(errors);
  return c;
}

}  // namespace engine
