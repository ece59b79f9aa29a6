// ShadowFigure: fades in frame time; the frame that takes "_Alpha" to 0 or below leaves the burst
// and removes the figure.
#include "game/creatures/shadow_figure.h"

#include "audio/audio_source.h"
#include "core/engine.h"
#include "core/random.h"
#include "core/time.h"
#include "physics/collider.h"
#include "render/mesh_renderer.h"

using namespace engine;

// Waits until one particular collider enters, then fades the figure's material to nothing and
// replaces the figure with a particle burst. OnTriggerEnter calls StartVanish, which sets
// isVanishing and plays the sound; that flag lets OnUpdate lower alpha each frame until it
// destroys the object. OnStart looks up the material and the audio source, and the fade works
// without either.
void ShadowFigure::Describe(Schema<ShadowFigure>& s) {
  s.group("Visuals");
  s.field("shadowMesh", &ShadowFigure::shadowMesh)
      .doc("the visible figure; its renderer's first material is faded (as its own instance)")
      .required();
  s.field("fadeSpeed", &ShadowFigure::fadeSpeed)
      .doc("\"_Alpha\" units per second while vanishing")
      .positive()
      .unit("alpha/s");
  s.group("Disappearance Effects");
  s.field("vanishSound", &ShadowFigure::vanishSound).doc("played once when the vanishing starts");
  s.field("vanishParticles", &ShadowFigure::vanishParticles)
      .doc("burst left where the figure stood")
      .required();
  s.group("Trigger");
  s.field("safeZone", &ShadowFigure::safeZone)
      .doc("the collider whose arrival makes the figure vanish (that collider only, not its tag)")
      .required();
  s.state("alpha", &ShadowFigure::alpha).doc("opacity of the figure").min(0).max(1);
  s.state("isVanishing", &ShadowFigure::isVanishing).doc("fading out after being seen");
}
GLOAM_REGISTER(ShadowFigure)

void ShadowFigure::OnStart() {
  if (MeshRenderer* r = shadowMesh ? shadowMesh->Get<MeshRenderer>() : nullptr) {
    auto& own = r->materials();
    if (!own.empty()) shadowMat = own[0];
  }
  // Writes the starting opacity, so the material agrees with alpha before any fading whatever
  // value it was authored with.
  if (shadowMat) shadowMat->SetFloat("_Alpha", alpha);
  if (AudioSource* source = Get<AudioSource>()) {
    source->spatialBlend = 1;
    source->playOnAwake = false;
    audioSource = source;
  }
}

void ShadowFigure::OnTriggerEnter(Collider& other) {
  // Compares the collider itself, so another collider on the same object does not count. The
  // isVanishing test sits here and not in StartVanish, so later entries neither replay the sound
  // nor change its pitch.
  if (&other == safeZone.get() && !isVanishing) StartVanish();
}

void ShadowFigure::StartVanish() {
  isVanishing = true;
  if (audioSource) {
    audioSource->pitch = Random::Range(0.8f, 1.2f);
    if (vanishSound) audioSource->PlayOneShot(vanishSound);
  }
}

void ShadowFigure::OnUpdate() {
  if (!isVanishing) return;
  // From 1 at the default speed of 2 per second the figure is gone in about half a second.
  alpha -= fadeSpeed * Time::delta();
  if (shadowMat) shadowMat->SetFloat("_Alpha", alpha);
  if (alpha <= 0) {
    Instantiate(vanishParticles, transform().position(), kIdentity);
    Destroy(&object());
  }
}
