// Post-processing volumes and the blend of the active ones.
#include "render/post_process_volume.h"

#include <algorithm>

#include "core/engine.h"

namespace engine {

// Blends the active global volumes into one PostProcessState and names the fields that content may
// set. Evaluate() starts from the neutral state, gathers the volumes that count, sorts them by
// rising priority and mixes each one in by its weight, so a later volume covers earlier ones in
// proportion. Profiles are only read here, and intensities are clamped on the way, so game code
// can write to a profile at any time between calls.
GLOAM_REGISTER(PostProcessVolume)

void VignetteSettings::Describe(Schema<VignetteSettings>& s) {
  s.field("active", &VignetteSettings::active);
  s.field("intensity", &VignetteSettings::intensity);
  s.field("smoothness", &VignetteSettings::smoothness);
  s.field("color", &VignetteSettings::color);
}
void LensDistortionSettings::Describe(Schema<LensDistortionSettings>& s) {
  s.field("active", &LensDistortionSettings::active);
  s.field("intensity", &LensDistortionSettings::intensity);
  s.field("scale", &LensDistortionSettings::scale);
}
void ChromaticAberrationSettings::Describe(Schema<ChromaticAberrationSettings>& s) {
  s.field("active", &ChromaticAberrationSettings::active);
  s.field("intensity", &ChromaticAberrationSettings::intensity);
}
void ColorGradingSettings::Describe(Schema<ColorGradingSettings>& s) {
  s.field("active", &ColorGradingSettings::active);
  s.field("colorFilter", &ColorGradingSettings::colorFilter);
  s.field("postExposure", &ColorGradingSettings::postExposure);
  s.field("saturation", &ColorGradingSettings::saturation);
  s.field("contrast", &ColorGradingSettings::contrast);
}
void PostProcessProfile::Describe(Schema<PostProcessProfile>& s) {
  s.field("vignette", &PostProcessProfile::vignette);
  s.field("lensDistortion", &PostProcessProfile::lensDistortion);
  s.field("chromaticAberration", &PostProcessProfile::chromaticAberration);
  s.field("colorGrading", &PostProcessProfile::colorGrading);
}
void PostProcessVolume::Describe(Schema<PostProcessVolume>& s) {
  s.field("isGlobal", &PostProcessVolume::isGlobal);
  s.field("weight", &PostProcessVolume::weight);
  s.field("priority", &PostProcessVolume::priority);
  s.field("profile", &PostProcessVolume::profile);
}

// Exact comparison is enough, since a field that no volume touched still holds its default.
// Vignette smoothness and colour are left out because they have no effect at zero intensity.
bool PostProcessState::Neutral() const {
  return vignette <= 0 && lensDistortion == 0 && chromaticAberration <= 0 && colorFilter == Color{1, 1, 1, 1} &&
         postExposure == 0 && saturation == 0 && contrast == 0;
}

PostProcessState PostProcessVolume::Evaluate() {
  PostProcessState st;
  if (!Engine::HasCurrent()) return st;
  // Few volumes exist; a fixed-size pick avoids allocating per frame.
  constexpr int kMax = 8;
  PostProcessVolume* vols[kMax];
  int n = 0;
  for (Component* c : Engine::Current().AllOfKind(StaticKind())) {
    auto* v = static_cast<PostProcessVolume*>(c);
    // The n == kMax test keeps the write below inside the array. A weight of 0 or less would
    // change nothing, so such a volume takes up no place.
    if (n == kMax || v->destroyRequested() || !v->isActiveAndEnabled() || !v->isGlobal || v->weight <= 0) continue;
    vols[n++] = v;
  }
  // Insertion sort: stable, and unlike std::stable_sort it never allocates.
  for (int i = 1; i < n; ++i)
    for (int j = i; j > 0 && vols[j - 1]->priority > vols[j]->priority; --j) std::swap(vols[j - 1], vols[j]);
  for (int i = 0; i < n; ++i) {
    const float w = std::clamp(vols[i]->weight, 0.0f, 1.0f);
    // Moves from the running value a towards b by w. Vignette intensity 0.4 at weight 1, then 0.8
    // at weight 0.5, gives 0.4 and then 0.6.
    auto mix = [w](float a, float b) { return a + (b - a) * w; };
    PostProcessProfile& p = vols[i]->profile;
    // An effect that is absent or inactive leaves the running state alone, so lower priorities
    // show through.
    if (p.vignette && p.vignette->active) {
      st.vignette = mix(st.vignette, std::clamp(p.vignette->intensity, 0.0f, 1.0f));
      st.vignetteSmoothness = mix(st.vignetteSmoothness, std::clamp(p.vignette->smoothness, 0.01f, 1.0f));
      st.vignetteColor = st.vignetteColor + (p.vignette->color - st.vignetteColor) * w;
    }
    if (p.lensDistortion && p.lensDistortion->active) {
      st.lensDistortion = mix(st.lensDistortion, std::clamp(p.lensDistortion->intensity, -100.0f, 100.0f));
      st.lensScale = mix(st.lensScale, std::clamp(p.lensDistortion->scale, 0.01f, 5.0f));
    }
    if (p.chromaticAberration && p.chromaticAberration->active)
      st.chromaticAberration = mix(st.chromaticAberration, std::clamp(p.chromaticAberration->intensity, 0.0f, 1.0f));
    if (p.colorGrading && p.colorGrading->active) {
      st.colorFilter = st.colorFilter + (p.colorGrading->colorFilter - st.colorFilter) * w;
      // Exposure is in stops and has no fixed range, so it is not clamped like its neighbours.
      st.postExposure = mix(st.postExposure, p.colorGrading->postExposure);
      st.saturation = mix(st.saturation, std::clamp(p.colorGrading->saturation, -100.0f, 100.0f));
      st.contrast = mix(st.contrast, std::clamp(p.colorGrading->contrast, -100.0f, 100.0f));
    }
  }
  return st;
}

}  // namespace engine
