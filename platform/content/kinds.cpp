// The content layer's registration.
#include "content/kinds.h"

#include "core/kinds.h"

namespace engine {

void RegisterContent() { RegisterCore(); }

}  // namespace engine
