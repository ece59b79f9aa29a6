// LightAction: one configured light command (toggle, set or destroy) aimed by tag, by reference
// or by random pick, carried out through the scene's light manager.
#pragma once
#include <cstdint>
#include <string>

#include "content/schema.h"
#include "core/object.h"

namespace Quorvel {

class LightController;

class LightAction : public engine::Component {
  GLOAM_COMPONENT(LightAction, engine::Component)
 public:
  enum class Actions : int32_t { ToggleLight = 0, SetLight = 1, DestroyLight = 2 };
  enum class ActionsSelect : int32_t { Tag = 0, Reference = 1, Random = 2 };

  Actions Action = Actions::ToggleLight;
  ActionsSelect ActionOn = ActionsSelect::Tag;
  std::string Tag;
  engine::Ref<LightController> LightReference;
  bool SetValue = false;
  int32_t RandomAmount = 0;

  // Finds the scene's manager afresh and runs the command for (Action, ActionOn); without a
  // manager nothing happens.
  void PerformAction();

  static void Describe(engine::Schema<LightAction>& s);
};

}  // namespace Quorvel

template <>
struct engine::EnumNames<Quorvel::LightAction::Actions> {
  static const std::vector<std::pair<const char*, Quorvel::LightAction::Actions>>& values() {
    using A = Quorvel::LightAction::Actions;
    static const std::vector<std::pair<const char*, A>> v{
        {"ToggleLight", A::ToggleLight}, {"SetLight", A::SetLight}, {"DestroyLight", A::DestroyLight}};
    return v;
  }
};

template <>
struct engine::EnumNames<Quorvel::LightAction::ActionsSelect> {
  static const std::vector<std::pair<const char*, Quorvel::LightAction::ActionsSelect>>& values() {
    using S = Quorvel::LightAction::ActionsSelect;
    static const std::vector<std::pair<const char*, S>> v{
        {"Tag", S::Tag}, {"Reference", S::Reference}, {"Random", S::Random}};
    return v;
  }
};
