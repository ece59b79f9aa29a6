// Colour gradients: colour keys and alpha keys over positions 0..1, evaluated at a position.
// In content: {colorKeys: [{color: [r,g,b], time: 0}, ...], alphaKeys: [{alpha: 1, time: 0}], mode: Blend}
#pragma once
#include <vector>

#include "content/schema.h"
#include "core/math.h"

namespace engine {

struct GradientColorKey {
  Color color{1, 1, 1, 1};
  float time = 0;
  static void Describe(Schema<GradientColorKey>& s);
};

struct GradientAlphaKey {
  float alpha = 1;
  float time = 0;
  static void Describe(Schema<GradientAlphaKey>& s);
};

enum class GradientMode : uint8_t { Blend, Fixed };
template <>
struct EnumNames<GradientMode> {
  static const std::vector<std::pair<const char*, GradientMode>>& values();
};

struct Gradient {
  std::vector<GradientColorKey> colorKeys;
  std::vector<GradientAlphaKey> alphaKeys;
  GradientMode mode = GradientMode::Blend;

  // The colour at `t` (clamped to 0..1). Before the first key and after the last, the end keys
  // hold. Allocation-free.
  Color Evaluate(float t) const;
  static void Describe(Schema<Gradient>& s);
};

}  // namespace engine
