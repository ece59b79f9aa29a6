// LightAction: maps (Action, ActionOn) to the manager command.
#include "lights/light_action.h"

#include "core/engine.h"
#include "lights/light_controller.h"
#include "lights/light_manager.h"
#include "lights/light_tags.h"

namespace Quorvel {

// Turns one stored light command into a single call on the LightManager that is found. Describe
// publishes the settings and the operation to the schema, and PerformAction reads the settings on
// each call, keeping no state between runs. The argument's type, string, controller pointer or
// integer, selects the manager overload. That overload deals with an unregistered tag, a null
// reference or an amount of zero.
GLOAM_REGISTER(LightAction)

void LightAction::Describe(engine::Schema<LightAction>& s) {
  s.field("Action", &LightAction::Action).doc("what to do");
  s.field("ActionOn", &LightAction::ActionOn).doc("how the lights are chosen");
  s.field("Tag", &LightAction::Tag)
      .doc("the light tag, used with ActionOn Tag")
      .choiceFrom(LightTagPopup().ChoiceList());
  s.field("LightReference", &LightAction::LightReference)
      .doc("the one controller, used with ActionOn Reference");
  s.field("SetValue", &LightAction::SetValue).doc("the value SetLight sets (true = on)");
  s.field("RandomAmount", &LightAction::RandomAmount)
      .doc("number of random picks, used with ActionOn Random");
  s.op("PerformAction", &LightAction::PerformAction);
}

void LightAction::PerformAction() {
  LightManager* m = engine::FindFirst<LightManager>();
  if (!m) return;
  LightController* ref = LightReference.get();
  switch (Action) {
    case Actions::ToggleLight:
      switch (ActionOn) {
        case ActionsSelect::Tag: return m->ToggleValue(Tag);
        case ActionsSelect::Reference: return m->ToggleValue(ref);
        case ActionsSelect::Random: return m->ToggleValue(RandomAmount);
      }
      // Reached when ActionOn holds none of the three values; without this return, a toggle would
      // fall through into SetLight.
      return;
    case Actions::SetLight:
      switch (ActionOn) {
        case ActionsSelect::Tag: return m->SetValue(Tag, SetValue);
        case ActionsSelect::Reference: return m->SetValue(ref, SetValue);
        // The optional holds a value here, so the picks get the configured state instead of a
        // random one.
        case ActionsSelect::Random: return m->SetValue(RandomAmount, std::optional<bool>(SetValue));
      }
      return;
    case Actions::DestroyLight:
      switch (ActionOn) {
        case ActionsSelect::Tag: return m->Destroy(Tag);
        case ActionsSelect::Reference: return m->Destroy(ref);
        case ActionsSelect::Random: return m->Destroy(RandomAmount);
      }
      return;
  }
}

}  // namespace Quorvel
