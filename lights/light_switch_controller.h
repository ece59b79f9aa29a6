// LightSwitchController: a wall switch that flips a lever between an off and an on angle about
// one axis and performs a light action at every flip.
#pragma once
#include <cstdint>

#include "content/schema.h"
#include "core/object.h"

namespace Quorvel {

class LightAction;

class LightSwitchController : public engine::Component {
  GLOAM_COMPONENT(LightSwitchController, engine::Component)
 public:
  enum class AxisToRotate : int32_t { x = 0, y = 1, z = 2 };

  // Lever at exactly the off angle turns to the on angle, any other angle to the off angle;
  // then the action runs (both directions alike). Either part is skipped when absent.
  void ToggleSwitch();

  static void Describe(engine::Schema<LightSwitchController>& s);

  // For the content checker.
  float switchOffRotation() const { return _switchOffRotation; }
  float switchOnRotation() const { return _switchOnRotation; }

 private:
  /// the axis of the lever's rotation
  AxisToRotate _axisToRotate = AxisToRotate::x;
  /// the lever (optional)
  engine::Ref<engine::Transform> _objectToRotate;
  /// the lever's world angle when on [degrees, 0..360)
  float _switchOnRotation = 0;
  /// the lever's world angle when off [degrees, 0..360): write 315, not -45
  float _switchOffRotation = 0;
  /// the action performed at every flip (optional)
  engine::Ref<LightAction> _switchAction;
};

}  // namespace Quorvel

template <>
struct engine::EnumNames<Quorvel::LightSwitchController::AxisToRotate> {
  static const std::vector<std::pair<const char*, Quorvel::LightSwitchController::AxisToRotate>>& values() {
    using A = Quorvel::LightSwitchController::AxisToRotate;
    static const std::vector<std::pair<const char*, A>> v{{"x", A::x}, {"y", A::y}, {"z", A::z}};
    return v;
  }
};
