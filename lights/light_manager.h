// LightManager: the tag registry of the level's light controllers (built on the manager's first
// frame) and the commands that switch, toggle, block and destroy them by tag, by reference and
// by random pick. Messages go through QuorvelConsole.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "content/codecs.h"
#include "core/object.h"
#include "lights/light_tags.h"
#include "lights/quorvel_console.h"

namespace Quorvel {

class LightController;

class LightManager : public engine::Component {
  GLOAM_COMPONENT(LightManager, engine::Component)
 public:
  using ControllerList = std::vector<engine::Ref<LightController>>;

  std::vector<engine::Asset<LightTagsContainer>> TagContainers;
  LightConsoleVariables ConsoleDesign;

  // The registered tag names: "ALL" first, then every present container's names in order,
  // repeats kept. One list per engine, shared by its managers; the last manager created wins.
  static std::vector<std::string>& Tags();

  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;

  // The configuration was applied or edited: rebuilds Tags (no warning when empty), converts
  // the console colours to mark-up and installs ConsoleDesign. The engine has no editor, so
  // this runs when the scene's configuration is applied (start of OnCreate) and from tools.
  void OnValidate();

  // Inspection for tools: for each tag of `sender`, the objects carrying a controller with that
  // tag, in search order. Rebuilds Tags and installs the console; the registry is not touched.
  std::map<std::string, std::vector<engine::Ref<engine::SceneObject>>> GetAllTaggedLights(
      const LightTagsContainer& sender);

  // ---- commands ----
  // By tag: an unregistered tag only warns "Sorry, Tag: <tag> doesn't exist!".
  void ToggleValue(const std::string& LightTag);
  void ToggleValue(LightController* lc);
  void ToggleValue(int32_t amount);
  void SetValue(const std::string& LightTag, bool Value);
  void SetValue(LightController* lc, bool Value);
  // Without `value` each pick is switched on or off at random.
  void SetValue(int32_t amount, std::optional<bool> value = std::nullopt);
  void Block(const std::string& LightTag);
  void Block(const std::string& LightTag, bool BlockValue);
  void Block(LightController* lc, bool value);
  void Block(LightController* lc);
  void Block(int32_t amount);
  void Destroy(const std::string& Tag);
  void Destroy(LightController* Light);
  void Destroy(int32_t amount);

  // Read access for tools and tests.
  const ControllerList& lights() const { return _lights; }
  // The group of a registered tag, or null.
  const ControllerList* group(const std::string& tag) const;
  size_t groupCount() const { return _taggedLights.size(); }

  static void Describe(engine::Schema<LightManager>& s);

 private:
  void SetupLights();
  // Appends the names of every present container to Tags.
  void AppendContainerTags();
  // Random picks with replacement while i < amount and i < the current count.
  template <class Act>
  void ForRandomPicks(int32_t amount, Act act);
  // Removes the first entry equal to lc from the group of its own Tag and from _lights.
  void Unlist(LightController* lc);
  // A copy of `group` to walk while switching: event lists may run commands that change the
  // group. The buffers are kept per nesting depth, so repeated commands allocate nothing.
  class WalkCopy;
  std::vector<ControllerList> walkBuffers_;
  size_t walkDepth_ = 0;

  ControllerList _lights;
  std::map<std::string, ControllerList> _taggedLights;
};

}  // namespace Quorvel
