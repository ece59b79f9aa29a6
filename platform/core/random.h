// The engine's seedable random numbers (one generator for the game; `--seed` sets it).
#pragma once
#include <cstdint>

#include "core/math.h"

namespace engine {

class Random {
 public:
  static void Seed(uint64_t seed);
  // Uniform in [a, b], both ends included (either order).
  static float Range(float a, float b);
  // Uniform in [a, b), upper end excluded; `a` when a >= b.
  static int Range(int a, int b);
  static float Value();  // [0, 1]
  // Uniform by volume, on or inside radius 1.
  static Vec3 InsideUnitSphere();
  static Vec2 InsideUnitCircle();
};

}  // namespace engine
