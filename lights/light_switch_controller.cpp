// LightSwitchController: lever flip and action.
#include "lights/light_switch_controller.h"

#include "lights/light_action.h"

namespace Quorvel {

// Registers and implements a switch whose state is held by the lever's own rotation. ToggleSwitch
// reads the world angle, picks the opposite position, writes it back and then performs the linked
// action. No separate on/off flag exists, so turning the lever by other means changes what the
// next flip does.
GLOAM_REGISTER(LightSwitchController)

void LightSwitchController::Describe(engine::Schema<LightSwitchController>& s) {
  s.field("_axisToRotate", &LightSwitchController::_axisToRotate).doc("the axis of the lever's rotation");
  s.field("_objectToRotate", &LightSwitchController::_objectToRotate).doc("the lever (optional)");
  s.field("_switchOnRotation", &LightSwitchController::_switchOnRotation)
      .doc("the lever's world angle when on, 0 up to 360")
      .unit("degrees");
  s.field("_switchOffRotation", &LightSwitchController::_switchOffRotation)
      .doc("the lever's world angle when off, 0 up to 360: write 315 instead of -45 (the checker warns)")
      .unit("degrees");
  s.field("_switchAction", &LightSwitchController::_switchAction)
      .doc("the action performed at every flip (optional)");
  s.op("ToggleSwitch", &LightSwitchController::ToggleSwitch);
}

void LightSwitchController::ToggleSwitch() {
  const int axis = static_cast<int>(_axisToRotate);
  // The axis is used as an index into the angles, hence the range check; failing it skips only the
  // rotation.
  if (engine::Transform* lever = _objectToRotate.get(); lever && axis >= 0 && axis <= 2) {
    // World angles read back exactly as they were set, so the equality test is reliable.
    engine::Vec3 angles = lever->eulerAngles();
    // With on 45 and off 315: 315 becomes 45, while 45 or a stray 100 becomes 315.
    angles[axis] = angles[axis] == _switchOffRotation ? _switchOnRotation : _switchOffRotation;
    lever->SetEulerAngles(angles);
  }
  if (LightAction* action = _switchAction.get()) action->PerformAction();
}

}  // namespace Quorvel
