// The input facility's registration.
#include "input/kinds.h"

#include "core/kinds.h"

namespace engine {

void RegisterInputSystem();

void RegisterInput() {
  RegisterCore();
  RegisterInputSystem();
}

}  // namespace engine
