// The light toolkit's kinds and content check.
#include "lights/kinds.h"

#include "content/kinds.h"
#include "lights/light_action.h"
#include "lights/light_controller.h"
#include "lights/light_group_controller.h"
#include "lights/light_manager.h"
#include "lights/light_switch_controller.h"
#include "lights/light_tags_tools.h"
#include "render/kinds.h"

namespace Quorvel {

void RegisterLights() {
  engine::RegisterContent();
  engine::RegisterRender();
  RegisterLightContentCheck();
  // One controller (and one manager) per object: a second one added returns the first.
  engine::Kinds::Add<LightController>().singleOnObject = true;
  engine::Kinds::Add<LightManager>().singleOnObject = true;
  engine::Kinds::Add<LightGroupController>();
  engine::Kinds::Add<LightAction>();
  engine::Kinds::Add<LightSwitchController>();
}

}  // namespace Quorvel
