// The core kinds.
#include "core/kinds.h"

#include "core/object.h"

namespace engine {

void RegisterCore() {
  Kinds::Add<Transform>();
  Kinds::Add<Component>();
}

}  // namespace engine
