// What the audio facility brings to a program: sources, the listener and the audio world.
#pragma once

namespace engine {

// Registers what audio builds on, then its own. Safe to call more than once.
void RegisterAudio();

}  // namespace engine
