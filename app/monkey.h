// The monkey: random touches, drags, multi-finger taps, keys, mouse motion and frame deltas fed
// to the game through its input path, to show that no input sequence crashes it.
#pragma once
#include <cstdint>

namespace engine {
class Engine;
}

namespace gloam {

// Runs `frames` frames of random input on the engine's current scene (and whatever it loads);
// a quit starts that scene again. Prints one summary line with the frames run; returns 0 (a
// crash never returns).
int RunMonkey(engine::Engine& engine, long long frames, uint64_t seed);

}  // namespace gloam
