// What the storage facility brings to a program: the subsystem that applies --prefs-dir.
#pragma once

namespace engine {

// Registers core and the storage subsystem. Safe to call more than once.
void RegisterStorage();

}  // namespace engine
