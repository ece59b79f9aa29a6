// LightSwitchController: lever flip and action.
#include "lights/light_switch_controller.h"

#include "lights/light_action.h"

namespace Quorvel {

// Flips a lever and then performs an action. The lever's current angle is the only record of the
// switch's position, so turning the lever by other means also decides what the next flip does.
GLOAM_REGISTER(LightSwitchController)

void LightSwitchController::Describe(engine::Schema<LightSwitchController>& s) {
  s.field("_axisToRotate", &LightSwitchController::_axisToRotate);
  s.field("_objectToRotate", &LightSwitchController::_objectToRotate);
  s.field("_switchOnRotation", &LightSwitchController::_switchOnRotation);
  s.field("_switchOffRotation", &LightSwitchController::_switchOffRotation)
      .tooltip("Can't be below 0: write 315 instead of -45");
  s.field("_switchAction", &LightSwitchController::_switchAction);
  s.op("ToggleSwitch", &LightSwitchController::ToggleSwitch);
}

void LightSwitchController::ToggleSwitch() {
  const int axis = static_cast<int>(_axisToRotate);
  // An axis outside 0..2 would index past the three angles, so the lever is then left alone.
  if (engine::Transform* lever = _objectToRotate.get(); lever && axis >= 0 && axis <= 2) {
    // World angles read back exactly as they were set, so the equality test is reliable.
    engine::Vec3 angles = lever->eulerAngles();
    // With off 315 and on 45, 315 becomes 45, while 45 or 100 becomes 315.
    angles[axis] = angles[axis] == _switchOffRotation ? _switchOnRotation : _switchOffRotation;
    lever->SetEulerAngles(angles);
  }
  if (LightAction* action = _switchAction.get()) action->PerformAction();
}

}  // namespace Quorvel
