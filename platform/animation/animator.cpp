// Animator: parameter access with warnings for unknown names, pose writing and clip events.
#include "animation/animator.h"

#include <algorithm>

#include "core/log.h"

namespace engine {

// Drives the transforms of an object and its descendants from a state machine, and calls the
// operations that clip events name. Public calls reach the machine through Machine(), which
// rebuilds it when the controller field points elsewhere; parameter results then go to Report,
// which logs each problem once. Advance binds channels to transforms if needed, steps the machine,
// hands it a snapshot when it wants one, writes the evaluated pose and fires events last. Targets,
// snapshot and pose all share the index of the controller's channel list.
GLOAM_REGISTER(Animator)

void Animator::Describe(Schema<Animator>& s) {
  s.field("controller", &Animator::controller)
      .doc(
          "state machine (content/animations/*.controller.yaml); none: the object is not animated");
  s.op("Play", &Animator::PlayOp);
  s.op("SetTrigger", &Animator::SetTriggerOp);
  s.op("ResetTrigger", &Animator::ResetTriggerOp);
  s.op("RemoveController", &Animator::RemoveController);
}

StateMachine* Animator::Machine() {
  // The field is public and may be assigned directly, so the change is noticed here by comparing
  // pointers. Clearing bound_ matters because targets_ is laid out for the previous controller's
  // channels.
  if (controller.get() != machineOf_) {
    machineOf_ = controller.get();
    machine_.reset();
    if (controller) machine_.emplace(controller.shared());
    bound_ = false;
  }
  return machine_ ? &*machine_ : nullptr;
}

void Animator::SetController(Asset<AnimatorController> c) {
  controller = std::move(c);
  // For an empty controller both pointers are then null, Machine() sees no change, and the reset
  // below is what leaves the animator without a machine.
  machineOf_ = nullptr;  // a fresh machine even for the same controller
  machine_.reset();
  Machine();
}

void Animator::WarnOnce(std::string_view key, const std::string& message) {
  // Keys start with their sort of problem ("param ", "state ", "#path "), so a missing state does
  // not silence a parameter of the same name. The list is kept when the controller changes.
  if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return;
  warned_.emplace_back(key);
  Log::Warning(message);
}

void Animator::Report(AnimParamResult r, std::string_view name, const char* wanted) {
  if (r == AnimParamResult::Ok) return;
  // Needs a live machine, which holds because callers only report results they have just got from
  // one.
  const AnimatorController& c = machine_->controller();
  std::string msg = "Animator on '" + object().path() + "': ";
  if (r == AnimParamResult::Unknown) {
    msg += "parameter '" + std::string(name) + "' does not exist in " + c.file;
  } else {
    const int i = c.FindParam(name);
    msg += "parameter '" + std::string(name) + "' is a " + AnimParamTypeName(c.params[i].type) + ", not a " + wanted;
  }
  WarnOnce("param " + std::string(name), msg);
}

void Animator::Play(std::string_view stateName) {
  StateMachine* m = Machine();
  if (!m) {
    WarnOnce("#play", "Animator on '" + object().path() + "' has no controller; cannot play '" +
                          std::string(stateName) + "'");
    return;
  }
  if (!m->Play(stateName))
    WarnOnce("state " + std::string(stateName), "Animator on '" + object().path() + "': no state '" + std::string(stateName) + "' in " +
                            m->controller().file);
}

void Animator::SetBool(std::string_view name, bool value) {
  if (StateMachine* m = Machine()) Report(m->SetBool(name, value), name, "bool");
}
bool Animator::GetBool(std::string_view name) {
  bool v = false;
  if (StateMachine* m = Machine()) Report(m->GetBool(name, v), name, "bool");
  return v;
}
void Animator::SetFloat(std::string_view name, float value) {
  if (StateMachine* m = Machine()) Report(m->SetFloat(name, value), name, "float");
}
float Animator::GetFloat(std::string_view name) {
  float v = 0;
  if (StateMachine* m = Machine()) Report(m->GetFloat(name, v), name, "float");
  return v;
}
void Animator::SetInteger(std::string_view name, int value) {
  if (StateMachine* m = Machine()) Report(m->SetInteger(name, value), name, "int");
}
int Animator::GetInteger(std::string_view name) {
  int v = 0;
  if (StateMachine* m = Machine()) Report(m->GetInteger(name, v), name, "int");
  return v;
}
void Animator::SetTrigger(std::string_view name) {
  if (StateMachine* m = Machine()) Report(m->SetTrigger(name), name, "trigger");
}
void Animator::ResetTrigger(std::string_view name) {
  if (StateMachine* m = Machine()) Report(m->ResetTrigger(name), name, "trigger");
}

float Animator::GetCurrentStateLength() {
  StateMachine* m = Machine();
  return m ? m->currentStateLength() : 0.0f;
}
std::string_view Animator::currentStateName() {
  StateMachine* m = Machine();
  return m ? m->currentStateName() : std::string_view();
}
float Animator::currentNormalizedTime() {
  StateMachine* m = Machine();
  return m ? m->normalizedTime() : 0.0f;
}
bool Animator::inTransition() {
  StateMachine* m = Machine();
  return m && m->inTransition();
}

void Animator::Bind() {
  // Paths are looked up once per machine, so a descendant added or renamed later is not picked up
  // until Machine() builds a new one.
  bound_ = true;
  const auto& channels = machine_->controller().channels;
  // Missing targets keep an empty slot, so that targets_[i] still belongs to channels[i].
  targets_.assign(channels.size(), Ref<Transform>());
  for (size_t i = 0; i < channels.size(); ++i) {
    const std::string& path = channels[i].path;
    Transform* t = path.empty() ? &transform() : transform().Find(path);
    if (t) targets_[i] = t;
    else
      WarnOnce("#path " + path, "Animator on '" + object().path() + "': no descendant '" + path +
                                    "' for the tracks of " + machine_->controller().file);
  }
}

void Animator::Advance(float dt, std::vector<const ClipEvent*>& events) {
  StateMachine* m = Machine();
  if (!m) return;
  if (!bound_) Bind();
  // The caller's list may already hold events; only those appended from here on are fired below.
  const size_t firstEvent = events.size();
  m->Advance(dt, events);
  const auto& channels = m->controller().channels;
  // Taken before the pose is written, so it records the transforms as they stand at this moment,
  // before this step changes them.
  if (m->wantsSnapshot()) {
    auto& snap = m->snapshot();
    for (size_t i = 0; i < channels.size(); ++i) {
      const Transform* t = targets_[i].get();
      if (!t) continue;
      switch (channels[i].property) {
        case AnimProperty::LocalPosition: snap[i].value = t->localPosition(); break;
        case AnimProperty::LocalScale: snap[i].value = t->localScale(); break;
        case AnimProperty::LocalEulerAngles: snap[i].rotation = t->localRotation(); break;
      }
    }
  }
  m->Evaluate(pose_);
  for (size_t i = 0; i < channels.size(); ++i) {
    const AnimChannelOut& o = pose_[i];
    Transform* t = targets_[i].get();
    if (o.mode == AnimChannelOut::Untouched || !t) continue;
    switch (channels[i].property) {
      case AnimProperty::LocalPosition: t->SetLocalPosition(o.value); break;
      case AnimProperty::LocalScale: t->SetLocalScale(o.value); break;
      case AnimProperty::LocalEulerAngles:
        // A channel of angles can come out as a finished rotation or as Euler angles, and the mode
        // says which of the two fields counts.
        if (o.mode == AnimChannelOut::Rotation) t->SetLocalRotation(o.rotation);
        else t->SetLocalEulerAngles(o.value);
        break;
    }
  }

  // Events point into the controller's clips, and an event may remove the controller, change it,
  // switch the object off or destroy this component: hold the clips and stop when any happens.
  if (events.size() == firstEvent) return;
  const std::shared_ptr<const AnimatorController> hold = m->shared();
  // Taken before any event runs, because an event may destroy this component. Alive must stay the
  // first test in the loop: it short-circuits the others, which read members.
  const Liveness::Handle self = handle();
  for (size_t i = firstEvent; i < events.size(); ++i) {
    if (!Liveness::Alive(self) || destroyRequested() || !isActiveAndEnabled() || controller.get() != hold.get()) break;
    Fire(*events[i]);
  }
}

void Animator::Fire(const ClipEvent& e) {
  if (!e.kind) {
    if (const bool* on = std::get_if<bool>(&e.arg)) object().SetActive(*on);
    return;
  }
  // Looked up at each firing, so a component added after the clip was loaded is found. The warning
  // below is keyed by the event's place in the file, so each event can warn once.
  Component* target = object().GetComponent(*e.kind);
  if (!target) {
    WarnOnce(e.where, "Animator on '" + object().path() + "': the event " + e.call + " at " + e.where +
                          " finds no " + e.kind->name + " on the object");
    return;
  }
  e.op->call(target, e.arg);
}

}  // namespace engine
