// Registers the test touch recorder.
#include "touch_log.h"

namespace engine::test {
GLOAM_REGISTER(TouchLog)
}
