// DummyScript and FIX: registered so content can name them.
#include "game/presentation/dummy_script.h"

#include "game/presentation/fix.h"

GLOAM_REGISTER(DummyScript)
GLOAM_REGISTER(FIX)
