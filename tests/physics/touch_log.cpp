// Registers the test touch components.
#include "touch_log.h"

namespace engine::test {
GLOAM_REGISTER(TouchLog)
GLOAM_REGISTER(DestroyOnTouch)
void DestroyOnTouch::OnTriggerEnter(Collider&) { DestroyImmediate(&object()); }
}
