// LightGroupController: set-up, per-step effects over the list, and the edit-time check.
#include "lights/light_group_controller.h"

#include "core/log.h"
#include "core/time.h"
#include "lights/light_controller.h"
#include "render/light.h"

namespace Quorvel {

GLOAM_REGISTER(LightGroupController)

void LightGroupController::Describe(engine::Schema<LightGroupController>& s) {
  s.field("Lights", &LightGroupController::Lights)
      .doc("the lights of the group; the first present one decides");
  DescribeModes(s);
  DescribeRecords(s);
}

void LightGroupController::OnCreate() {
  // The configuration was just applied: the engine's moment for the edit-time check.
  OnValidate();
  if (LightType == LightControllTypes::Timer) StartSequence(BeginTimer());
  SetupEffects();
}

void LightGroupController::OnPhysicsStep() { StepEffects(engine::Time::fixedDelta()); }

std::vector<std::string> LightGroupController::ValidationWarnings() const {
  std::vector<std::string> out;
  for (const auto& l : Lights)
    if (l && l->object().Get<LightController>())
      out.push_back(object().name() + " is used for Light Group Controller, and Light Controller!");
  return out;
}

void LightGroupController::OnValidate() {
  for (const auto& w : ValidationWarnings()) engine::Log::Warning(w);
}

}  // namespace Quorvel
