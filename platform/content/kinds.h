// What the content layer brings to a program (it registers nothing of its own yet beyond core).
#pragma once

namespace engine {

// Registers core. Safe to call more than once.
void RegisterContent();

}  // namespace engine
