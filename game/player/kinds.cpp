// The player's kinds.
#include "game/kinds.h"
#include "game/player/blood_vial.h"
#include "game/player/flashlight_pickup.h"
#include "game/player/footsteps.h"
#include "game/player/health_bar.h"
#include "game/player/mobile_fps_controller.h"
#include "game/player/player_interact.h"
#include "game/player/player_look.h"
#include "game/player/sensitivity_slider.h"
#include "game/player/settings_manager.h"

// Adds the player folder's component classes one by one, called from RegisterGame. A new component
// needs its header above and a line here; FloorSurface and Footsteps share a header but are still
// added separately.
void RegisterPlayerKinds() {
  engine::Kinds::Add<BloodVial>();
  engine::Kinds::Add<FlashlightPickup>();
  engine::Kinds::Add<FloorSurface>();
  engine::Kinds::Add<Footsteps>();
  engine::Kinds::Add<HealthBar>();
  engine::Kinds::Add<MobileFPSController>();
  engine::Kinds::Add<PlayerInteract>();
  engine::Kinds::Add<PlayerLook>();
  engine::Kinds::Add<SensitivitySlider>();
  engine::Kinds::Add<SettingsManager>();
}
