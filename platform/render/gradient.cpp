// Gradient evaluation.
#include "render/gradient.h"

#include <algorithm>

namespace engine {

// Evaluates a gradient by sampling colour keys and alpha keys separately at one clamped position
// and joining the two results. Both go through one template, which takes a fallback for an empty
// list and a getter for the value to blend. The Describe methods bind the same key fields to
// content.
void GradientColorKey::Describe(Schema<GradientColorKey>& s) {
  s.field("color", &GradientColorKey::color)
      .doc("key colour (its alpha is ignored; alpha comes from the alpha keys)");
  s.field("time", &GradientColorKey::time).doc("position of the key").min(0).max(1);
}
void GradientAlphaKey::Describe(Schema<GradientAlphaKey>& s) {
  s.field("alpha", &GradientAlphaKey::alpha).doc("key opacity").min(0).max(1);
  s.field("time", &GradientAlphaKey::time).doc("position of the key").min(0).max(1);
}
void Gradient::Describe(Schema<Gradient>& s) {
  s.field("colorKeys", &Gradient::colorKeys).doc("colour keys, any order; none reads as white");
  s.field("alphaKeys", &Gradient::alphaKeys).doc("alpha keys, any order; none reads as opaque");
  s.field("mode", &Gradient::mode)
      .doc("Blend interpolates between keys; Fixed holds each key's value up to its position");
}

const std::vector<std::pair<const char*, GradientMode>>& EnumNames<GradientMode>::values() {
  static const std::vector<std::pair<const char*, GradientMode>> v{{"Blend", GradientMode::Blend},
                                                                    {"Fixed", GradientMode::Fixed}};
  return v;
}

namespace {
// Keys need not be sorted in content, so find the bracketing pair by scanning (key lists are tiny).
template <class K, class V, class Get>
V Sample(const std::vector<K>& keys, float t, GradientMode mode, V fallback, Get get) {
  if (keys.empty()) return fallback;
  const K* below = nullptr;
  const K* above = nullptr;
  for (const K& k : keys) {
    // With equal times, below takes the last key in the list and above the first. Two keys at 0.5
    // therefore make a hard step: the first ends the span before it, the second starts the span
    // after it.
    if (k.time <= t && (!below || k.time >= below->time)) below = &k;
    if (k.time >= t && (!above || k.time < above->time)) above = &k;
  }
  // The list is not empty, so a missing lower key means t lies before the first key and above is
  // set.
  if (!below) return get(*above);
  if (!above) return get(*below);
  // With keys at 0.3 and 0.7, t = 0.5 yields the value of the key at 0.7.
  if (mode == GradientMode::Fixed) return get(*above);
  const float span = above->time - below->time;
  // The span is zero when t falls exactly on a key, and dividing by it would fail.
  if (span <= 0) return get(*below);
  // For keys at 0.2 and 0.6, t = 0.3 gives f = 0.1 / 0.4 = 0.25, a quarter of the way to the upper
  // key.
  const float f = (t - below->time) / span;
  return get(*below) + (get(*above) - get(*below)) * f;
}
}  // namespace

Color Gradient::Evaluate(float t) const {
  t = std::clamp(t, 0.0f, 1.0f);
  const Vec3 rgb = Sample(colorKeys, t, mode, Vec3{1, 1, 1},
                          [](const GradientColorKey& k) { return Vec3{k.color.r, k.color.g, k.color.b}; });
  const float a = Sample(alphaKeys, t, mode, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; });
  return {rgb.r, rgb.g, rgb.b, a};
}

}  // namespace engine
