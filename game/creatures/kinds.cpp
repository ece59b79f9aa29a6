// The creatures' kinds, and the scares they stage.
#include "game/creatures/dread_pulse.h"
#include "game/creatures/enemy_chase.h"
#include "game/creatures/enemy_damage.h"
#include "game/creatures/enemy_detect.h"
#include "game/creatures/gasp_trigger_zone.h"
#include "game/creatures/jumpscare_cube.h"
#include "game/creatures/shadow_figure.h"
#include "game/kinds.h"

// Adds the creature and scare components to the engine's kinds, one call for each component header
// included above. It is a flat list in alphabetical order, with no conditions.
void RegisterCreatureKinds() {
  engine::Kinds::Add<DreadPulse>();
  engine::Kinds::Add<EnemyChase>();
  engine::Kinds::Add<EnemyDamage>();
  engine::Kinds::Add<EnemyDetect>();
  engine::Kinds::Add<GaspTriggerZone>();
  engine::Kinds::Add<JumpscareCube>();
  engine::Kinds::Add<ShadowFigure>();
}
