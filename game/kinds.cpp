// The game's registration: the facilities it is built on, then each folder's list.
#include "game/kinds.h"

#include "ad_units/kinds.h"
#include "animation/kinds.h"
#include "audio/kinds.h"
#include "content/kinds.h"
#include "input/kinds.h"
#include "lights/kinds.h"
#include "navigation/kinds.h"
#include "physics/kinds.h"
#include "render/kinds.h"
#include "storage/kinds.h"
#include "ui/kinds.h"

// Runs the registrations in a fixed order: the engine facilities, then ad units and lights, then
// the game's own folders.
void RegisterGame() {
  engine::RegisterContent();
  engine::RegisterStorage();
  engine::RegisterPhysics();
  engine::RegisterNavigation();
  engine::RegisterUi();
  engine::RegisterInput();
  engine::RegisterAudio();
  engine::RegisterAnimation();
  engine::RegisterRender();
  RegisterAdUnits();
  Quorvel::RegisterLights();
  // From here on come the game's folders; a new folder needs its call here and its declaration in
  // the header, or RegisterGame leaves its kinds out.
  RegisterPlayerKinds();
  RegisterCreatureKinds();
  RegisterItemKinds();
  RegisterFlowKinds();
  RegisterPresentationKinds();
  RegisterDisplayKinds();
}
