// Test programs over the whole game: every facility, the light toolkit and the game's kinds.
#include "game/kinds.h"
#include "lights/kinds.h"
#include "support/register.h"

namespace engine::test {

void RegisterProgram() {
  RegisterGame();
  Quorvel::RegisterLights();
}

}  // namespace engine::test
