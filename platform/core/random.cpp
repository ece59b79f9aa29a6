// One seedable generator for the whole game, so headless runs repeat exactly.
#include "core/random.h"

#include <cmath>
#include <random>

namespace engine {
namespace {
std::mt19937_64& Gen() {
  static std::mt19937_64 g(0x9e3779b97f4a7c15ull);
  return g;
}
// 24 random bits mapped onto [0, 1] with both ends reachable.
float Unit() { return static_cast<float>(Gen()() >> 40) / static_cast<float>((1u << 24) - 1); }
}  // namespace

void Random::Seed(uint64_t seed) { Gen().seed(seed); }
float Random::Value() { return Unit(); }
float Random::Range(float a, float b) { return a + (b - a) * Unit(); }
int Random::Range(int a, int b) {
  if (a >= b) return a;
  std::uniform_int_distribution<int> d(a, b - 1);
  return d(Gen());
}
Vec3 Random::InsideUnitSphere() {
  for (;;) {
    Vec3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}
Vec2 Random::InsideUnitCircle() {
  for (;;) {
    Vec2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

}  // namespace engine
