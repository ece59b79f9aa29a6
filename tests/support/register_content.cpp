// Test programs that link only core and content.
#include "content/kinds.h"
#include "support/register.h"

namespace engine::test {

void RegisterProgram() { RegisterContent(); }

}  // namespace engine::test
