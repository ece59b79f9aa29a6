// The input facility's registration.
#include "input/kinds.h"

#include "core/kinds.h"

namespace engine {

void RegisterInputWorld();

void RegisterInput() {
  RegisterCore();
  RegisterInputWorld();
}

}  // namespace engine
