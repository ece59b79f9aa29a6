// Post-processing volumes and the blend of the active ones.
#include "render/post_process_volume.h"

#include <algorithm>

#include "core/engine.h"

namespace engine {

// Describes the effect settings to the content schema and blends the volumes in force into one
// PostProcessState. Evaluate() starts from neutral defaults, gathers the usable volumes, orders
// them by rising priority and mixes each one's active effects over the result so far. The ranges
// given in the Describe functions are applied again there, because game code can write the
// settings directly. Neutral() tells from the blended state whether there is an effect to draw.
GLOAM_REGISTER(PostProcessVolume)

void VignetteSettings::Describe(Schema<VignetteSettings>& s) {
  s.field("active", &VignetteSettings::active).doc("applied at all");
  s.field("intensity", &VignetteSettings::intensity).doc("darkening towards the corners").min(0).max(1);
  // The lower end is 0.01 rather than 0, and Evaluate() clamps to the same range; keep the two in
  // step.
  s.field("smoothness", &VignetteSettings::smoothness)
      .doc("width of the fade from the centre")
      .min(0.01)
      .max(1);
  s.field("color", &VignetteSettings::color).doc("colour the corners fade to");
  s.field("pulse", &VignetteSettings::pulse)
      .doc("how hard and fast the corners beat, like a racing heart; game code raises it as danger nears "
           "(Medium quality and up)")
      .min(0)
      .max(1);
}
void FilmGrainSettings::Describe(Schema<FilmGrainSettings>& s) {
  s.field("active", &FilmGrainSettings::active).doc("applied at all");
  s.field("intensity", &FilmGrainSettings::intensity)
      .doc("strength of the moving grain over the picture (Medium quality and up)")
      .min(0)
      .max(1);
}
void LensDistortionSettings::Describe(Schema<LensDistortionSettings>& s) {
  s.field("active", &LensDistortionSettings::active).doc("applied at all");
  s.field("intensity", &LensDistortionSettings::intensity)
      .doc("barrel (> 0) or pincushion (< 0) distortion")
      .min(-100)
      .max(100);
  s.field("scale", &LensDistortionSettings::scale)
      .doc("zoom applied after distorting, to hide the edges")
      .min(0.01)
      .max(5);
}
void ChromaticAberrationSettings::Describe(Schema<ChromaticAberrationSettings>& s) {
  s.field("active", &ChromaticAberrationSettings::active).doc("applied at all");
  s.field("intensity", &ChromaticAberrationSettings::intensity)
      .doc("colour fringes towards the edges")
      .min(0)
      .max(1);
}
void ColorGradingSettings::Describe(Schema<ColorGradingSettings>& s) {
  s.field("active", &ColorGradingSettings::active).doc("applied at all");
  s.field("colorFilter", &ColorGradingSettings::colorFilter)
      .doc("multiplied with the image (0..1 each; alpha ignored)");
  // Has no range here and no clamp in Evaluate(), unlike the saturation and contrast next to it.
  s.field("postExposure", &ColorGradingSettings::postExposure).doc("exposure change").unit("stops");
  s.field("saturation", &ColorGradingSettings::saturation).doc("saturation change").min(-100).max(100);
  s.field("contrast", &ColorGradingSettings::contrast).doc("contrast change").min(-100).max(100);
}
void PostProcessProfile::Describe(Schema<PostProcessProfile>& s) {
  // These fields are optionals: a key left out keeps the effect absent, while a key with a null
  // value creates it with its defaults. Such a vignette is active at intensity 0, so at weight 1
  // it clears the vignette of lower priorities.
  s.field("vignette", &PostProcessProfile::vignette).doc("darkened corners (none: not in this profile)");
  s.field("lensDistortion", &PostProcessProfile::lensDistortion)
      .doc("barrel or pincushion bending (none: not in this profile)");
  s.field("chromaticAberration", &PostProcessProfile::chromaticAberration)
      .doc("colour fringes (none: not in this profile)");
  s.field("colorGrading", &PostProcessProfile::colorGrading)
      .doc("colour filter, exposure, saturation and contrast (none: not in this profile)");
  s.field("grain", &PostProcessProfile::grain).doc("film grain (none: not in this profile)");
}
void PostProcessVolume::Describe(Schema<PostProcessVolume>& s) {
  s.field("isGlobal", &PostProcessVolume::isGlobal)
      .doc("applies everywhere (volumes with bounds are not supported; false volumes are ignored)");
  s.field("weight", &PostProcessVolume::weight).doc("share of the effects applied").min(0).max(1);
  s.field("priority", &PostProcessVolume::priority).doc("higher priorities blend over lower ones");
  s.field("profile", &PostProcessVolume::profile).doc("the effects this volume applies");
}

// Strengths that only count above zero are tested with <= 0. Distortion, exposure, saturation and
// contrast work in both directions, so only exactly 0 is neutral for them: a saturation of -50
// must still be drawn.
bool PostProcessState::Neutral() const {
  return vignette <= 0 && vignettePulse <= 0 && grain <= 0 && lensDistortion == 0 && chromaticAberration <= 0 && colorFilter == Color{1, 1, 1, 1} &&
         postExposure == 0 && saturation == 0 && contrast == 0;
}

PostProcessState PostProcessVolume::Evaluate() {
  PostProcessState st;
  // Without an engine there are no volumes to ask for, so the neutral defaults are returned.
  if (!Engine::HasCurrent()) return st;
  // Few volumes exist; a fixed-size pick avoids allocating per frame.
  constexpr int kMax = 8;
  PostProcessVolume* vols[kMax];
  int n = 0;
  for (Component* c : Engine::Current().AllOfKind(StaticKind())) {
    auto* v = static_cast<PostProcessVolume*>(c);
    // The n == kMax test keeps the write below inside vols. Only volumes that pass count towards
    // the limit, so disabled or weightless ones take no place.
    if (n == kMax || v->destroyRequested() || !v->isActiveAndEnabled() || !v->isGlobal || v->weight <= 0) continue;
    vols[n++] = v;
  }
  // Insertion sort: stable, and unlike std::stable_sort it never allocates.
  for (int i = 1; i < n; ++i)
    for (int j = i; j > 0 && vols[j - 1]->priority > vols[j]->priority; --j) std::swap(vols[j - 1], vols[j]);
  // Lowest priority first, so the highest is mixed in last and has the final say. Equal priorities
  // keep the order in which they were gathered.
  for (int i = 0; i < n; ++i) {
    // The weight is the share of the way from the result so far to this volume's value. With
    // vignettes of 0.4 at weight 1 and then 0.8 at weight 0.5, the result goes 0, 0.4, 0.6. A
    // weight above 1 would overshoot the target, hence the clamp.
    const float w = std::clamp(vols[i]->weight, 0.0f, 1.0f);
    auto mix = [w](float a, float b) { return a + (b - a) * w; };
    PostProcessProfile& p = vols[i]->profile;
    // An effect that is absent or inactive is skipped, not mixed as zero, so what lower priorities
    // set shows through.
    if (p.vignette && p.vignette->active) {
      st.vignette = mix(st.vignette, std::clamp(p.vignette->intensity, 0.0f, 1.0f));
      st.vignetteSmoothness = mix(st.vignetteSmoothness, std::clamp(p.vignette->smoothness, 0.01f, 1.0f));
      st.vignetteColor = st.vignetteColor + (p.vignette->color - st.vignetteColor) * w;
      st.vignettePulse = mix(st.vignettePulse, std::clamp(p.vignette->pulse, 0.0f, 1.0f));
    }
    if (p.grain && p.grain->active) st.grain = mix(st.grain, std::clamp(p.grain->intensity, 0.0f, 1.0f));
    if (p.lensDistortion && p.lensDistortion->active) {
      st.lensDistortion = mix(st.lensDistortion, std::clamp(p.lensDistortion->intensity, -100.0f, 100.0f));
      // The scale blends from 1, not 0: a scale of 1.2 at weight 0.5 gives 1.1.
      st.lensScale = mix(st.lensScale, std::clamp(p.lensDistortion->scale, 0.01f, 5.0f));
    }
    if (p.chromaticAberration && p.chromaticAberration->active)
      st.chromaticAberration = mix(st.chromaticAberration, std::clamp(p.chromaticAberration->intensity, 0.0f, 1.0f));
    if (p.colorGrading && p.colorGrading->active) {
      // The same mix as for the floats, written out because the lambda takes only floats. A red
      // filter (1, 0, 0) at weight 0.5 over white gives (1, 0.5, 0.5).
      st.colorFilter = st.colorFilter + (p.colorGrading->colorFilter - st.colorFilter) * w;
      // Mixed in stops, so +2 at weight 0.5 over 0 gives +1, a doubling of the light rather than
      // half of a fourfold gain.
      st.postExposure = mix(st.postExposure, p.colorGrading->postExposure);
      st.saturation = mix(st.saturation, std::clamp(p.colorGrading->saturation, -100.0f, 100.0f));
      st.contrast = mix(st.contrast, std::clamp(p.colorGrading->contrast, -100.0f, 100.0f));
    }
  }
  return st;
}

}  // namespace engine
