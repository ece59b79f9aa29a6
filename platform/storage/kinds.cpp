// The storage facility's registration.
#include "storage/kinds.h"

#include "core/kinds.h"

namespace engine {

void RegisterPrefsSubsystem();

void RegisterStorage() {
  RegisterCore();
  RegisterPrefsSubsystem();
}

}  // namespace engine
