// LightController: drives the light on its own scene object (switching, timed effects, blinking,
// events, blocking) and carries the light tag the manager lists it under.
#pragma once
#include <string>

#include "core/object.h"
#include "lights/light_effects.h"

namespace engine {
class Light;
}

namespace Quorvel {

class LightManager;

class LightController : public engine::Component, public LightEffects {
  GLOAM_COMPONENT(LightController, engine::Component)
 public:
  std::string Tag;

  void OnCreate() override;
  void OnPhysicsStep() override;

  void SetBlockValue(bool blocked) { isBlocked = blocked; }
  void ToggleBlockValue() { isBlocked = !isBlocked; }
  bool blocked() const { return isBlocked; }

  // The light on the own object (added on creation when the object had none).
  engine::Light* light() const;

  static void Describe(engine::Schema<LightController>& s);

 protected:
  int LightCount() const override { return 1; }
  engine::Light* LightAt(int) const override { return light(); }
  bool HeldDark() const override { return isBlocked; }

 private:
  friend class LightManager;  // the block commands write isBlocked directly

  bool isBlocked = false;
  engine::Ref<engine::Light> _thisLight;
};

}  // namespace Quorvel
