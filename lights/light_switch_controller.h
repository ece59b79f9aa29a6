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
  AxisToRotate _axisToRotate = AxisToRotate::x;
  engine::Ref<engine::Transform> _objectToRotate;
  float _switchOnRotation = 0;
  float _switchOffRotation = 0;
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
