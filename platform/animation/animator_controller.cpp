// Controller files: parameters, states, transitions; every name is checked while loading so a
// typo is a content error with its line, not a silent state machine that never moves.
#include "animation/animator_controller.h"

#include "content/loader.h"

#include <cmath>
#include <limits>

namespace engine {

// Reads a controller file into the tables of parameters, states, channels and transitions that a
// state machine runs on. Parse first fills plain written records through their schemas, then
// ReadParams, ReadStates and ReadTransitions convert them, turning names into indices. That order
// is needed, since states look up parameters and transitions look up both. Conversion carries on
// after an error so that one load can report several problems, and only a controller without
// errors gets its transition lists and is returned.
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
  // Tested before the speed, so a state without a playable clip has length 0 even when its speed
  // is 0.
  if (l <= 0) return 0;
  // A state that does not advance never reaches its end, hence infinity and no division by zero.
  // Otherwise a clip of 0.9 s at speed 1.5 takes 0.6 s.
  if (speed <= 0) return std::numeric_limits<float>::infinity();
  return l / speed;
}

// Returns the index of the first match, or -1. Conditions and speed parameters store this index,
// so the order of params must not change after loading.
int AnimatorController::FindParam(std::string_view name) const {
  for (size_t i = 0; i < params.size(); ++i)
    if (params[i].name == name) return static_cast<int>(i);
  return -1;
}

// Also -1 when nothing matches. While states are still being read it sees just those added so far,
// which is how ReadStates notices a repeated name.
int AnimatorController::FindState(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

const std::vector<std::pair<const char*, AnimParamType>>& EnumNames<AnimParamType>::values() {
  static const std::vector<std::pair<const char*, AnimParamType>> v{{"bool", AnimParamType::Bool},
                                                                     {"float", AnimParamType::Float},
                                                                     {"int", AnimParamType::Int},
                                                                     {"trigger", AnimParamType::Trigger}};
  return v;
}

namespace {

// A state's clip: a clip file's path, or a clip written inline (built while reading).
struct ClipSource {
  std::string path;
  std::shared_ptr<AnimationClip> inlineClip;
  // Kept because a clip file is loaded later, in ReadStates, and a failure there still has to
  // point at this place.
  SourceMark at;
};

}  // namespace

template <>
struct FieldCodec<ClipSource> {
  static const char* TypeName() { return "clip"; }
  static void Read(const Node& n, ClipSource& v, LoadContext& ctx) {
    // Starts from an empty source, so a null node leaves neither a path nor an inline clip.
    v = {};
    v.at = MarkOf(n);
    if (n.IsNull()) return;
    if (n.IsScalar()) return void(v.path = n.Scalar());
    ClipFile written;
    const size_t before = ctx.errors.size();
    FieldCodec<ClipFile>::Read(n, written, ctx);
    CheckRequiredFields(RecordSchemaOf<ClipFile>(), &written, n, ctx, n);
    // Build is run only on a record that was read without new errors. The counts are compared
    // because the context may already hold errors from elsewhere in the file.
    if (ctx.errors.size() != before) return;
    // Build reports its errors with component and field empty; both are put back afterwards for
    // whatever is read next with this context.
    const std::string component = ctx.component, field = ctx.field;
    ctx.component.clear();
    ctx.field.clear();
    v.inlineClip = AnimationClip::Build(written, ctx);
    ctx.component = component;
    ctx.field = field;
  }
  // Nothing is fetched ahead: a clip path is handed to the clip loader when ReadStates runs.
  static void Prefetch(const Node&, LoadContext&) {}
  static bool Present(const ClipSource& v) { return !v.path.empty() || v.inlineClip; }
  // An inline clip is shown by name only: its keys are the clip's, not the field's.
  static FieldValue Value(const ClipSource& v) { return FieldValue::Text(v.inlineClip ? "inline" : v.path); }
};

namespace {

struct ParamFile {
  Marked<std::string> name;
  AnimParamType type = AnimParamType::Bool;
  // Held as a general argument because its fit depends on the type field; ReadParams checks the
  // two against each other.
  Marked<OpArg> initial;
  SourceMark at;
  static void Describe(Schema<ParamFile>& s) {
    s.at(&ParamFile::at);
    s.field("name", &ParamFile::name)
        .doc("what conditions and SetBool/SetFloat/SetInteger/SetTrigger call it")
        .mustBeGiven();
    s.field("type", &ParamFile::type).doc("bool, float, int or trigger").mustBeGiven();
    s.field("default", &ParamFile::initial).doc("the value at start (written `default`)");
  }
};

struct StateFile {
  Marked<std::string> name;
  ClipSource clip;
  bool loop = false;
  float speed = 1;
  // Written as a name and turned into an index by ReadStates, which also insists that it is a
  // float parameter.
  Marked<std::string> speedParameter;
  static void Describe(Schema<StateFile>& s) {
    s.field("name", &StateFile::name)
        .doc("unique; \"any\" is reserved for transitions from every state")
        .mustBeGiven();
    s.field("clip", &StateFile::clip)
        .doc("a clip file's path, or a clip written inline; none for an empty state");
    s.field("loop", &StateFile::loop).doc("starts over at its end");
    s.field("speed", &StateFile::speed).doc("playback rate").min(0);
    s.field("speedParameter", &StateFile::speedParameter).doc("a float parameter the rate is multiplied by");
  }
};

struct ConditionFile {
  Marked<std::string> param;
  // The tests are Marked so that one that was written can be told from one left out. This is what
  // lets `greater: 0` count as a test although 0 is also an ordinary value.
  Marked<bool> is;
  Marked<float> greater, less, equals, notEqual;
  SourceMark at;
  static void Describe(Schema<ConditionFile>& s) {
    s.at(&ConditionFile::at);
    s.field("param", &ConditionFile::param).doc("the parameter tested").mustBeGiven();
    s.field("is", &ConditionFile::is).doc("a bool parameter's wanted value");
    s.field("greater", &ConditionFile::greater);
    s.field("less", &ConditionFile::less);
    s.field("equals", &ConditionFile::equals);
    s.field("notEqual", &ConditionFile::notEqual)
        .doc("one comparison for float (greater, less) and int (all four) parameters");
  }
};

struct TransitionFile {
  Marked<std::string> from, to;
  std::vector<ConditionFile> conditions;
  // Marked, since an exit time of 0 is allowed and differs from having none.
  Marked<float> exitTime;
  float blend = 0;
  SourceMark at;
  static void Describe(Schema<TransitionFile>& s) {
    s.at(&TransitionFile::at);
    s.field("from", &TransitionFile::from).mustBeGiven();
    s.field("to", &TransitionFile::to)
        .doc("source state (\"any\": every state) and target state")
        .mustBeGiven();
    s.field("conditions", &TransitionFile::conditions).doc("all must hold");
    s.field("exitTime", &TransitionFile::exitTime)
        .doc("fraction of the source state after which it may leave, 0 or more");
    s.field("blend", &TransitionFile::blend).doc("crossfade").min(0).unit("s");
  }
};

struct ControllerFile {
  std::vector<ParamFile> parameters;
  std::vector<StateFile> states;
  Marked<std::string> defaultState;
  std::vector<TransitionFile> transitions;
  static void Describe(Schema<ControllerFile>& s) {
    s.field("parameters", &ControllerFile::parameters).doc("values that conditions test");
    s.field("states", &ControllerFile::states).doc("the states, each with its clip");
    s.field("default", &ControllerFile::defaultState)
        .doc("the state at start; else the first (written `default`)");
    s.field("transitions", &ControllerFile::transitions)
        .doc("any-state ones are tried first, then the state's own, in file order");
  }
};

// The spellings a bool field takes (true/True/yes/on, false/False/no/off).
bool ReadBoolDefault(const OpArg& d, bool& out) {
  // The result says whether the value was understood, and the value itself goes to out. A default
  // of false therefore sets out to false and returns true.
  if (auto* b = std::get_if<bool>(&d)) return out = *b, true;
  if (auto* s = std::get_if<std::string>(&d)) {
    if (*s == "True" || *s == "yes" || *s == "on") return out = true, true;
    if (*s == "False" || *s == "no" || *s == "off") return out = false, true;
  }
  return false;
}

void ReadParams(const ControllerFile& f, AnimatorController& c, LoadContext& ctx) {
  for (const ParamFile& p : f.parameters) {
    AnimParam param;
    param.name = p.name.value;
    param.type = p.type;
    // A repeated parameter is reported but still added; the error alone makes Parse give up the
    // whole controller.
    if (c.FindParam(param.name) >= 0) ctx.Error(p.name.at, "parameter '" + param.name + "' is declared twice");
    if (p.initial.given) {
      const OpArg& d = p.initial.value;
      bool ok = true;
      switch (param.type) {
        case AnimParamType::Bool:
        // Triggers share the bool slot, so a trigger's default is read with the same spellings.
        case AnimParamType::Trigger: ok = ReadBoolDefault(d, param.initial.b); break;
        case AnimParamType::Float: ok = detail::FromOpArg(d, param.initial.f); break;
        // The type is tested first, so only a default already held as an int is taken: 3 fits, 3.5
        // does not.
        case AnimParamType::Int: ok = std::holds_alternative<int>(d) && detail::FromOpArg(d, param.initial.i); break;
      }
      if (!ok)
        ctx.Error(p.initial.at, std::string("default does not fit a ") + AnimParamTypeName(param.type) + " parameter");
    }
    c.params.push_back(std::move(param));
  }
}

int ChannelFor(AnimatorController& c, const AnimTrack& t) {
  // States that animate the same property of the same path share one channel, which lets them be
  // written to one target. New channels go at the end, so indices handed out earlier stay valid.
  for (size_t i = 0; i < c.channels.size(); ++i)
    if (c.channels[i].path == t.path && c.channels[i].property == t.property) return static_cast<int>(i);
  c.channels.push_back({t.path, t.property});
  return static_cast<int>(c.channels.size() - 1);
}

void ReadStates(const ControllerFile& f, AnimatorController& c, const AnimatorController::ClipLoader& loadClip,
                LoadContext& ctx) {
  for (const StateFile& s : f.states) {
    AnimState state;
    state.name = s.name.value;
    // "any" would be ambiguous, because ReadTransitions takes it as the source of transitions from
    // every state.
    if (state.name.empty() || state.name == "any") ctx.Error(s.name.at, "'" + state.name + "' cannot name a state");
    if (c.FindState(state.name) >= 0) ctx.Error(s.name.at, "state '" + state.name + "' is declared twice");
    state.loop = s.loop;
    state.speed = s.speed;
    if (s.speedParameter.given) {
      state.speedParameter = c.FindParam(s.speedParameter.value);
      // The index is tested first, as -1 must not be used to look into params.
      if (state.speedParameter < 0 || c.params[state.speedParameter].type != AnimParamType::Float)
        ctx.Error(s.speedParameter.at, "speedParameter '" + s.speedParameter.value + "' is not a float parameter");
    }
    if (s.clip.inlineClip) {
      state.clip = s.clip.inlineClip;
    } else if (!s.clip.path.empty()) {
      std::string error;
      state.clip = loadClip(s.clip.path, error);
      if (!state.clip) ctx.Error(s.clip.at, "clip '" + s.clip.path + "': " + error);
    }
    // Each pair is a channel index and a track index. If the first clip animates Body's position
    // and then the object's angles, its pairs are (0,0) and (1,1); a second clip with only the
    // object's angles gets (1,0).
    if (state.clip)
      for (size_t t = 0; t < state.clip->tracks.size(); ++t)
        state.channels.emplace_back(ChannelFor(c, state.clip->tracks[t]), static_cast<int>(t));
    c.states.push_back(std::move(state));
  }
}

void ReadCondition(const ConditionFile& n, AnimatorController& c, AnimTransition& tr, LoadContext& ctx) {
  const std::string& name = n.param.value;
  AnimCondition cond;
  cond.param = c.FindParam(name);
  // Returning early leaves the condition out of the transition, and the error keeps the incomplete
  // transition from ever being used, because Parse then returns null.
  if (cond.param < 0) return ctx.Error(n.param.at, "no parameter named '" + name + "'");
  const AnimParamType type = c.params[cond.param].type;
  // Counts the written tests by adding bools, so `greater: 1` together with `less: 5` gives 2 and
  // is refused. A range has to be written as two conditions on the same parameter.
  const int tests = n.is.given + n.greater.given + n.less.given + n.equals.given + n.notEqual.given;
  const auto wrong = [&](const std::string& what) {
    ctx.Error(n.at, std::string(AnimParamTypeName(type)) + " parameter '" + name + "' " + what);
  };
  switch (type) {
    case AnimParamType::Trigger:
      cond.op = AnimCondOp::TriggerSet;
      if (tests) wrong("takes no test: the condition is that it is set");
      break;
    case AnimParamType::Bool:
      // The count alone is not enough: `greater: 1` on a bool also makes one test, so `is` must be
      // the one given.
      if (tests != 1 || !n.is.given) return wrong("needs is: true or is: false");
      cond.op = n.is.value ? AnimCondOp::IsTrue : AnimCondOp::IsFalse;
      break;
    case AnimParamType::Float:
      if (tests != 1 || !(n.greater.given || n.less.given)) return wrong("needs greater: x or less: x");
      cond.op = n.greater.given ? AnimCondOp::Greater : AnimCondOp::Less;
      cond.threshold = n.greater.given ? n.greater.value : n.less.value;
      break;
    case AnimParamType::Int: {
      const Marked<float>* test = nullptr;
      // Remembers the last comparison that was written. The test for exactly one below makes that
      // choice unique, and a lone `is` leaves test null and is refused as well.
      for (auto [m, op] : {std::pair{&n.greater, AnimCondOp::Greater}, std::pair{&n.less, AnimCondOp::Less},
                           std::pair{&n.equals, AnimCondOp::Equals}, std::pair{&n.notEqual, AnimCondOp::NotEqual}})
        if (m->given) test = m, cond.op = op;
      if (tests != 1 || !test) return wrong("needs one of greater, less, equals, notEqual");
      // 3 passes and 2.5 does not. The limit of one thousand million keeps the cast below within
      // the range of a 32-bit int, and a NaN is refused because it is unequal to itself.
      if (test->value != std::floor(test->value) || std::fabs(test->value) > 1e9f) return wrong("compares with a whole number");
      cond.ithreshold = static_cast<int>(test->value);
      break;
    }
  }
  tr.conditions.push_back(cond);
}

void ReadTransitions(const ControllerFile& f, AnimatorController& c, LoadContext& ctx) {
  for (const TransitionFile& t : f.transitions) {
    AnimTransition tr;
    bool ok = true;
    const bool fromAny = t.from.value == "any";
    // For "any" no lookup is made and tr.from keeps its initial value; Parse files transitions
    // with a negative source under fromAny.
    if (!fromAny && (tr.from = c.FindState(t.from.value)) < 0) {
      ctx.Error(t.from.at, "no state named '" + t.from.value + "'");
      ok = false;
    }
    if ((tr.to = c.FindState(t.to.value)) < 0) {
      ctx.Error(t.to.at, "no state named '" + t.to.value + "'");
      ok = false;
    }
    // Conditions are read even when a state name was wrong, so their mistakes are reported in the
    // same load.
    for (const ConditionFile& k : t.conditions) ReadCondition(k, c, tr, ctx);
    if (t.exitTime.given) {
      // A separate flag, because an exit time of 0 is valid and cannot stand for none.
      tr.hasExitTime = true;
      tr.exitTime = t.exitTime.value;
      if (tr.exitTime < 0) ctx.Error(t.exitTime.at, "exitTime is a fraction of the state, 0 or more");
      if (fromAny) ctx.Error(t.exitTime.at, "a transition from any state cannot have an exit time");
    }
    tr.blend = t.blend;
    // Neither conditions nor an exit time would leave the state on the very first frame.
    if (t.conditions.empty() && !tr.hasExitTime) ctx.Error(t.at, "a transition needs conditions or an exit time");
    // Transitions with an unknown state are left out of the list. Other mistakes do not clear ok,
    // but their errors still make Parse return null.
    if (ok) c.transitions.push_back(std::move(tr));
  }
}

}  // namespace

std::shared_ptr<AnimatorController> AnimatorController::Parse(const std::string& text, const std::string& file,
                                                              const ClipLoader& loadClip,
                                                              std::vector<ContentError>& errors) {
  ControllerFile written;
  if (!ReadRecordText(text, file, "controller", written, errors)) return nullptr;
  auto c = std::make_shared<AnimatorController>();
  c->file = file;
  LoadContext ctx;
  ctx.file = file;
  ReadParams(written, *c, ctx);
  ReadStates(written, *c, loadClip, ctx);
  // Has to follow ReadStates, whose names it searches. When no default is written, the field keeps
  // its initial value.
  if (written.defaultState.given && (c->defaultState = c->FindState(written.defaultState.value)) < 0)
    ctx.Error(written.defaultState.at, "default names no state");
  ReadTransitions(written, *c, ctx);
  // Copied before the failure test, so that the caller receives the errors along with the null
  // result.
  for (auto& e : ctx.errors) errors.push_back(e);
  if (ctx.failed()) return nullptr;

  // One list per state, including states that nothing leaves, so a state's index can be used here
  // directly. It is built only now, when the indices in the transitions are known to be good.
  c->outgoing.assign(c->states.size(), {});
  // The lists hold transition indices in file order. If transitions 0 and 2 come from "any" and 1
  // leaves state 0, fromAny is {0, 2} and outgoing[0] is {1}.
  for (size_t i = 0; i < c->transitions.size(); ++i) {
    const int from = c->transitions[i].from;
    (from < 0 ? c->fromAny : c->outgoing[from]).push_back(static_cast<int>(i));
  }
  return c;
}

std::shared_ptr<AnimatorController> AnimatorController::LoadAsset(const std::string& fullPath,
                                                                  const std::string& relPath, std::string& error) {
  // Messages show this path below content/, while the full path is used only to read the file.
  const std::string shown = "content/" + relPath;
  std::string text, why;
  if (!ReadFileText(fullPath, text, why)) {
    error = shown + ": " + why;
    return nullptr;
  }
  // Clips go through the shared cache: a clip used by several controllers loads once.
  const ClipLoader loadClip = [](const std::string& rel, std::string& err) -> std::shared_ptr<const AnimationClip> {
    // A failed load comes back as a null pointer with its reason in err; ReadStates turns that
    // into an error at the place where the clip was named.
    return engine::LoadAsset<AnimationClip>(rel, err).shared();
  };
  std::vector<ContentError> errors;
  auto c = Parse(text, shown, loadClip, errors);
  if (!c) error = JoinErrors(errors);
  return c;
}

}  // namespace engine
