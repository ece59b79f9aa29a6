// PostProcessVolume: a profile of screen effects drawn in one full-screen pass after the scene:
// vignette, lens distortion, chromatic aberration and colour grading. Each effect is present in
// the profile only when the content gives it; game code looks them up with TryGet and writes
// their values directly.
#pragma once
#include <optional>

#include "content/schema.h"
#include "core/object.h"

namespace engine {

struct VignetteSettings {
  bool active = true;
  float intensity = 0;
  float smoothness = 0.4f;
  Color color{0, 0, 0, 1};
  float pulse = 0;  // 0..1: the corners beat like a racing heart (game code raises it near danger)
  static void Describe(Schema<VignetteSettings>& s);
};

struct LensDistortionSettings {
  bool active = true;
  float intensity = 0;
  float scale = 1;
  static void Describe(Schema<LensDistortionSettings>& s);
};

struct ChromaticAberrationSettings {
  bool active = true;
  float intensity = 0;
  static void Describe(Schema<ChromaticAberrationSettings>& s);
};

struct FilmGrainSettings {
  bool active = true;
  float intensity = 0;
  static void Describe(Schema<FilmGrainSettings>& s);
};

struct ColorGradingSettings {
  bool active = true;
  Color colorFilter{1, 1, 1, 1};
  float postExposure = 0;
  float saturation = 0;
  float contrast = 0;
  static void Describe(Schema<ColorGradingSettings>& s);
};

struct PostProcessProfile {
  std::optional<VignetteSettings> vignette;
  std::optional<LensDistortionSettings> lensDistortion;
  std::optional<ChromaticAberrationSettings> chromaticAberration;
  std::optional<ColorGradingSettings> colorGrading;
  std::optional<FilmGrainSettings> grain;

  // The settings of one effect, or null when the profile has none.
  template <class T>
  T* TryGet() {
    if constexpr (std::is_same_v<T, VignetteSettings>) return vignette ? &*vignette : nullptr;
    else if constexpr (std::is_same_v<T, LensDistortionSettings>) return lensDistortion ? &*lensDistortion : nullptr;
    else if constexpr (std::is_same_v<T, ChromaticAberrationSettings>)
      return chromaticAberration ? &*chromaticAberration : nullptr;
    else if constexpr (std::is_same_v<T, ColorGradingSettings>) return colorGrading ? &*colorGrading : nullptr;
    else if constexpr (std::is_same_v<T, FilmGrainSettings>) return grain ? &*grain : nullptr;
  }
  template <class T>
  T& Add() {
    T* t = TryGet<T>();
    if (t) return *t;
    if constexpr (std::is_same_v<T, VignetteSettings>) return vignette.emplace();
    else if constexpr (std::is_same_v<T, LensDistortionSettings>) return lensDistortion.emplace();
    else if constexpr (std::is_same_v<T, ChromaticAberrationSettings>) return chromaticAberration.emplace();
    else if constexpr (std::is_same_v<T, FilmGrainSettings>) return grain.emplace();
    else return colorGrading.emplace();
  }
  static void Describe(Schema<PostProcessProfile>& s);
};

// The effects as drawn this frame (a blend of the active volumes over the neutral settings). The
// render world turns the pulse into the frame's vignette and leaves grain and pulse out at the
// levels without film effects.
struct PostProcessState {
  float vignette = 0, vignetteSmoothness = 0.4f;
  Color vignetteColor{0, 0, 0, 1};
  float vignettePulse = 0;
  float grain = 0;
  float grainSeed = 0;  // moves the grain's pattern each frame
  float lensDistortion = 0, lensScale = 1;
  float chromaticAberration = 0;
  Color colorFilter{1, 1, 1, 1};
  float postExposure = 0, saturation = 0, contrast = 0;
  bool Neutral() const;
};

class PostProcessVolume : public Component {
  GLOAM_COMPONENT(PostProcessVolume, Component)
 public:
  bool isGlobal = true;
  float weight = 1;
  float priority = 0;
  PostProcessProfile profile;

  static void Describe(Schema<PostProcessVolume>& s);

  // Blends every enabled global volume on an active object, by priority then weight.
  static PostProcessState Evaluate();
};

// Optional records: absent unless the content gives the key.
template <class R>
struct FieldCodec<std::optional<R>> {
  static const char* TypeName() { return FieldCodec<R>::TypeName(); }
  static void Read(const Node& n, std::optional<R>& v, LoadContext& ctx) {
    if (n.IsNull()) {
      v.emplace();
      return;
    }
    FieldCodec<R>::Read(n, v.emplace(), ctx);
  }
  static void Prefetch(const Node& n, LoadContext& ctx) { FieldCodec<R>::Prefetch(n, ctx); }
  static bool Present(const std::optional<R>& v) { return v.has_value(); }
  static FieldValue Value(const std::optional<R>& v) { return v ? FieldCodec<R>::Value(*v) : FieldValue::Null(); }
};

}  // namespace engine
