// LightManager: tag set-up, the registry, and the tag, reference and random-pick commands.
#include "lights/light_manager.h"

#include <algorithm>

#include "core/engine.h"
#include "core/random.h"
#include "lights/light_controller.h"

namespace Quorvel {

// Keeps light controllers in a flat list, _lights, and in groups by tag name, _taggedLights, and
// runs commands on them. OnCreate prepares the tag names and the console, then OnStart fills both
// structures, so commands by tag find no group before that. Tag commands look up a group,
// reference commands act on the given controller, and random commands draw indexes into _lights.
// Listed references can be absent, so commands test each one before using it.
GLOAM_REGISTER(LightManager)

namespace {

// Removes the first entry referring to lc (or, for a null lc, the first absent entry).
void RemoveFirst(LightManager::ControllerList& list, LightController* lc) {
  auto it = std::find_if(list.begin(), list.end(), [lc](const auto& r) { return r.get() == lc; });
  if (it != list.end()) list.erase(it);
}
}  // namespace

namespace {
struct EngineTags {
  std::vector<std::string> names;
};
}  // namespace

// With a current engine the list lives in that engine's state, so managers there share it;
// otherwise a function-local static serves.
std::vector<std::string>& LightManager::Tags() {
  static EngineTags none;  // outside any engine (tools)
  return (engine::Engine::HasCurrent() ? engine::Engine::Current().State<EngineTags>() : none).names;
}

// Each live copy owns the buffer at its own depth: a command started by an event during an outer
// walk at depth 0 fills buffer 1 and leaves buffer 0 intact. Copies must end in reverse order of
// creation, which their use as locals ensures.
class LightManager::WalkCopy {
 public:
  WalkCopy(LightManager& m, const ControllerList& group) : m_(m), depth_(m.walkDepth_++) {
    if (m.walkBuffers_.size() <= depth_) m.walkBuffers_.emplace_back();
    m.walkBuffers_[depth_].assign(group.begin(), group.end());
  }
  ~WalkCopy() {
    m_.walkBuffers_[depth_].clear();  // keeps its capacity for the next command
    --m_.walkDepth_;
  }
  // By index: a nested command may add a buffer and move the others.
  size_t size() const { return m_.walkBuffers_[depth_].size(); }
  LightController* operator[](size_t i) const { return m_.walkBuffers_[depth_][i].get(); }

 private:
  LightManager& m_;
  size_t depth_;
};

void LightManager::Describe(engine::Schema<LightManager>& s) {
  s.field("TagContainers", &LightManager::TagContainers)
      .doc(
          "the tag list assets whose names this manager registers, in order; absent entries "
          "skipped");
  s.field("ConsoleDesign", &LightManager::ConsoleDesign)
      .doc("the console settings record, installed when the configuration is applied");
  using TagOp = void (LightManager::*)(const std::string&);
  s.op("ToggleValue", static_cast<TagOp>(&LightManager::ToggleValue));
  s.op("Block", static_cast<TagOp>(&LightManager::Block));
  s.op("Destroy", static_cast<TagOp>(&LightManager::Destroy));
}

// ---- set-up ----

void LightManager::AppendContainerTags() {
  for (const auto& c : TagContainers)
    if (c)
      for (const auto& t : c->Tags) Tags().push_back(t);
}

void LightManager::OnValidate() {
  // Assigning instead of appending keeps repeated calls from piling up names.
  Tags() = {kAllTag};
  AppendContainerTags();
  ConsoleDesign.SetColorsToString();
  QuorvelConsole::SetupConsole(&ConsoleDesign);
}

void LightManager::OnCreate() {
  // The scene's configuration has just been applied, this engine's "values changed" moment:
  // the console record is in place before the creation warning below.
  OnValidate();
  // OnValidate has already appended the container names. Resetting the list stops the append below
  // from entering each name twice, which would make SetupLights warn about repeats.
  Tags() = {kAllTag};
  if (TagContainers.empty()) {
    QuorvelConsole::SendWarning("No Tags Selected!");
    return;
  }
  AppendContainerTags();
}

void LightManager::OnStart() { SetupLights(); }

// The console was handed a pointer to this member, so it is released before the manager goes away.
void LightManager::OnDestroy() { QuorvelConsole::Release(&ConsoleDesign); }

void LightManager::SetupLights() {
  _lights.clear();
  for (LightController* lc : engine::FindAll<LightController>()) _lights.emplace_back(lc);
  // Groups are created before controllers are sorted in, so only registered names get one. Tags of
  // "ALL", "Hall", "Hall" give two groups and one warning. A controller with an unregistered tag
  // is listed under "ALL" alone.
  for (const auto& t : Tags()) {
    if (_taggedLights.count(t)) {
      QuorvelConsole::SendWarning("Tag: " + t + " is located multiple times. Only one gets added.");
      continue;
    }
    _taggedLights.emplace(t, ControllerList{});
  }
  ControllerList& all = _taggedLights[kAllTag];
  for (const auto& lc : _lights) all.push_back(lc);
  for (const auto& lc : _lights) {
    auto it = _taggedLights.find(lc->Tag);
    if (it != _taggedLights.end()) it->second.push_back(lc);
  }
}

std::map<std::string, std::vector<engine::Ref<engine::SceneObject>>> LightManager::GetAllTaggedLights(
    const LightTagsContainer& sender) {
  OnValidate();
  std::map<std::string, std::vector<engine::Ref<engine::SceneObject>>> result;
  // Refills _lights as well, while the groups in _taggedLights stay as they were.
  _lights.clear();
  for (LightController* lc : engine::FindAll<LightController>()) _lights.emplace_back(lc);
  // Done first so that a tag without controllers still appears, with an empty list; a repeated
  // name shares one entry.
  for (const auto& t : sender.Tags) result.try_emplace(t);
  for (const auto& lc : _lights) {
    if (!lc) continue;
    auto it = result.find(lc->Tag);
    if (it != result.end()) it->second.emplace_back(&lc->object());
  }
  return result;
}

const LightManager::ControllerList* LightManager::group(const std::string& tag) const {
  auto it = _taggedLights.find(tag);
  return it == _taggedLights.end() ? nullptr : &it->second;
}

// ---- commands by tag ----

void LightManager::ToggleValue(const std::string& LightTag) {
  auto it = _taggedLights.find(LightTag);
  if (it == _taggedLights.end()) {
    QuorvelConsole::SendWarning("Sorry, Tag: " + LightTag + " doesn't exist!");
    return;
  }
  const WalkCopy copy(*this, it->second);
  for (size_t i = 0; i < copy.size(); ++i)
    if (LightController* lc = copy[i]) lc->Toggle();
  // The level is checked first so the text is not built when it would be dropped.
  if (QuorvelConsole::Passes(engine::LogLevel::Info)) QuorvelConsole::SendMessage("Tag: " + LightTag + " toggled!");
}

void LightManager::SetValue(const std::string& LightTag, bool Value) {
  auto it = _taggedLights.find(LightTag);
  if (it == _taggedLights.end()) {
    QuorvelConsole::SendWarning("Sorry, Tag: " + LightTag + " doesn't exist!");
    return;
  }
  const WalkCopy copy(*this, it->second);
  for (size_t i = 0; i < copy.size(); ++i)
    if (LightController* lc = copy[i]) lc->SetValue(Value);
}

void LightManager::Block(const std::string& LightTag) {
  auto it = _taggedLights.find(LightTag);
  if (it == _taggedLights.end()) {
    QuorvelConsole::SendWarning("Sorry, Tag: " + LightTag + " doesn't exist!");
    return;
  }
  // Walks the group itself, without a copy: writing the flag runs no events, so the list cannot
  // change meanwhile.
  for (const auto& lc : it->second)
    if (lc) lc->isBlocked = !lc->isBlocked;
}

void LightManager::Block(const std::string& LightTag, bool BlockValue) {
  auto it = _taggedLights.find(LightTag);
  if (it == _taggedLights.end()) {
    QuorvelConsole::SendWarning("Sorry, Tag: " + LightTag + " doesn't exist!");
    return;
  }
  for (const auto& lc : it->second)
    if (lc) lc->isBlocked = BlockValue;
}

void LightManager::Destroy(const std::string& Tag) {
  auto it = _taggedLights.find(Tag);
  if (it == _taggedLights.end()) {
    QuorvelConsole::SendWarning("Sorry, Tag: " + Tag + " doesn't exist!");
    return;
  }
  // The loop erases from the group, which would invalidate iterators into it, so it walks a copy.
  const ControllerList copy = it->second;
  for (const auto& lc : copy) {
    // An entry whose object is already gone is only dropped from the lists.
    LightController* c = lc.get();
    if (c) engine::Destroy(&c->object());
    RemoveFirst(it->second, c);
    RemoveFirst(_lights, c);
  }
}

// ---- commands by reference ----

void LightManager::ToggleValue(LightController* lc) {
  if (lc) lc->Toggle();
}

void LightManager::SetValue(LightController* lc, bool Value) {
  if (lc) lc->SetValue(Value);
}

void LightManager::Block(LightController* lc, bool value) {
  if (lc) lc->isBlocked = value;
}

void LightManager::Block(LightController* lc) {
  if (lc) lc->isBlocked = !lc->isBlocked;
}

void LightManager::Unlist(LightController* lc) {
  auto it = _taggedLights.find(lc->Tag);
  if (it != _taggedLights.end()) RemoveFirst(it->second, lc);
  RemoveFirst(_lights, lc);
}

void LightManager::Destroy(LightController* Light) {
  if (!Light) return;
  // Unlisting reads the controller's Tag, so it comes before the object is destroyed.
  Unlist(Light);
  engine::Destroy(&Light->object());
}

// ---- random picks ----

template <class Act>
void LightManager::ForRandomPicks(int32_t amount, Act act) {
  // The count is read again each round because act may shrink the list. Destroying with amount 4
  // and 4 entries runs at i = 0 and i = 1, then stops at i = 2 with 2 left. An empty list or an
  // amount of zero or less draws nothing.
  for (int32_t i = 0; i < amount && i < static_cast<int32_t>(_lights.size()); ++i) {
    const int index = engine::Random::Range(0, static_cast<int>(_lights.size()));
    act(index);
  }
}

void LightManager::ToggleValue(int32_t amount) {
  ForRandomPicks(amount, [this](int index) {
    if (LightController* lc = _lights[index].get()) lc->Toggle();
  });
}

void LightManager::SetValue(int32_t amount, std::optional<bool> value) {
  ForRandomPicks(amount, [this, value](int index) {
    LightController* lc = _lights[index].get();
    bool on;
    if (value) on = *value;
    else on = engine::Random::Range(0, 2) == 0;
    if (lc) lc->SetValue(on);
  });
}

void LightManager::Block(int32_t amount) {
  ForRandomPicks(amount, [this](int index) {
    if (LightController* lc = _lights[index].get()) lc->isBlocked = !lc->isBlocked;
  });
}

void LightManager::Destroy(int32_t amount) {
  ForRandomPicks(amount, [this](int index) {
    LightController* lc = _lights[index].get();
    // An absent entry has no Tag to look up, so it is only erased, and it still uses up one pick.
    if (!lc) {
      _lights.erase(_lights.begin() + index);
      return;
    }
    auto it = _taggedLights.find(lc->Tag);
    if (it != _taggedLights.end()) RemoveFirst(it->second, lc);
    _lights.erase(_lights.begin() + index);
    engine::Destroy(&lc->object());
  });
}

}  // namespace Quorvel
