// LightGroupController: runs the controller's effects over a configured list of lights as one,
// deciding on the first light. Not registered under a tag and never blocked.
#pragma once
#include <string>
#include <vector>

#include "core/object.h"
#include "lights/light_effects.h"

namespace engine {
class Light;
}

namespace Quorvel {

class LightGroupController : public engine::Component, public LightEffects {
  GLOAM_COMPONENT(LightGroupController, engine::Component)
 public:
  using LightList = std::vector<engine::Ref<engine::Light>>;

  void OnCreate() override;
  void OnPhysicsStep() override;

  // Replaces the list; the effect state carries over unchanged.
  void SetLight(LightList newLights) { Lights = std::move(newLights); }
  // The group's own list: changes made through it change the group.
  LightList& GetLights() { return Lights; }

  // The edit-time check: one warning per listed light whose object also carries a
  // LightController. OnValidate logs them (plain log, no console mark-up); it runs when the
  // configuration is applied (on creation) and from tools.
  std::vector<std::string> ValidationWarnings() const;
  void OnValidate();

  static void Describe(engine::Schema<LightGroupController>& s);

 protected:
  int LightCount() const override { return static_cast<int>(Lights.size()); }
  engine::Light* LightAt(int i) const override { return Lights[i].get(); }

 private:
  LightList Lights;
};

}  // namespace Quorvel
