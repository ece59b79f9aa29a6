// Benchmark programs (their main comes from the benchmark library) register the whole game as
// they start; this file is compiled into each program, so the call is never dropped by the linker.
#include "game/kinds.h"
#include "lights/kinds.h"

namespace {
[[maybe_unused]] const bool kRegistered = (RegisterGame(), Quorvel::RegisterLights(), true);
}  // namespace
