// LightController: set-up on creation and the per-step effects with the blocked branch.
#include "lights/light_controller.h"

#include "core/time.h"
#include "lights/light_access.h"
#include "lights/light_tags.h"

namespace Quorvel {

GLOAM_REGISTER(LightController)

void LightController::Describe(engine::Schema<LightController>& s) {
  s.field("Tag", &LightController::Tag)
      .doc("the registry group of this controller (a light tag)")
      .choiceFrom(LightTagPopup().ChoiceList());
  DescribeModes(s);
  s.field("isBlocked", &LightController::isBlocked).doc("the light is held dark and no effect runs");
  DescribeRecords(s);
  s.op("SetBlockValue", &LightController::SetBlockValue);
  s.op("ToggleBlockValue", &LightController::ToggleBlockValue);
}

engine::Light* LightController::light() const { return _thisLight.get(); }

void LightController::OnCreate() {
  // The controller needs a light on its object; one is added when the object has none.
  engine::Light* l = Get<engine::Light>();
  if (!l) l = object().Add<engine::Light>();
  _thisLight = l;
  if (LightType == LightControllTypes::Timer) StartSequence(BeginTimer());
  SetupEffects();
}

void LightController::OnPhysicsStep() {
  const float dt = engine::Time::fixedDelta();
  if (isBlocked) {
    if (engine::Light* l = light()) {
      // Keep the intensity the blink restores: saved while the light still shows it, never
      // overwritten by the 0 that the block forces from the second blocked step on.
      if (IntensityOf(*l) != 0) _intensityTimerCache = IntensityOf(*l);
      SetIntensity(*l, 0);
    }
    return;
  }
  StepEffects(dt);
}

}  // namespace Quorvel
