// The flow kinds: menus, loading and the application's state.
#include "game/flow/application_manager.h"
#include "game/flow/back_button.h"
#include "game/flow/back_key.h"
#include "game/flow/main_menu.h"
#include "game/flow/scene_fader.h"
#include "game/flow/scene_loader.h"
#include "game/flow/settings_menu.h"
#include "game/flow/start_of_game.h"
#include "game/flow/temp_wake_animation.h"
#include "game/flow/two_button_scene_loader.h"
#include "game/kinds.h"

// Hands the flow component types to the engine's kind registry in one call, so that a caller gets
// the whole group at once. A new flow type joins the group with its header above and an Add line
// here.
void RegisterFlowKinds() {
  engine::Kinds::Add<ApplicationManager>();
  engine::Kinds::Add<BackButton>();
  engine::Kinds::Add<BackKey>();
  engine::Kinds::Add<MainMenu>();
  engine::Kinds::Add<SceneFader>();
  engine::Kinds::Add<SceneLoader>();
  engine::Kinds::Add<SettingsMenu>();
  engine::Kinds::Add<StartOfGame>();
  engine::Kinds::Add<TempWakeAnimation>();
  engine::Kinds::Add<TwoButtonSceneLoader>();
}
