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

// The figure stays idle until its safeZone collider enters or StartVanish is called. From then on
// each update lowers one alpha value and copies it to the material, until the figure is replaced
// by its particles. OnStart caches the material and audio source used later; the fade runs on
// alpha alone, so it finishes even if either is absent.
void ShadowFigure::Describe(Schema<ShadowFigure>& s) {
  s.group("Visuals");
  s.field("shadowMesh", &ShadowFigure::shadowMesh).required();
  s.field("fadeSpeed", &ShadowFigure::fadeSpeed).positive().unit("alpha/s");
  s.group("Disappearance Effects");
  s.field("vanishSound", &ShadowFigure::vanishSound);
  s.field("vanishParticles", &ShadowFigure::vanishParticles).required();
  s.group("Trigger");
  s.field("safeZone", &ShadowFigure::safeZone).required();
  s.state("alpha", &ShadowFigure::alpha);
  s.state("isVanishing", &ShadowFigure::isVanishing);
}
GLOAM_REGISTER(ShadowFigure)

void ShadowFigure::OnStart() {
  if (MeshRenderer* r = shadowMesh ? shadowMesh->Get<MeshRenderer>() : nullptr) {
    auto& own = r->materials();
    if (!own.empty()) shadowMat = own[0];
  }
  if (shadowMat) shadowMat->SetFloat("_Alpha", alpha);
  if (AudioSource* source = Get<AudioSource>()) {
    source->spatialBlend = 1;
    source->playOnAwake = false;
    audioSource = source;
  }
}

void ShadowFigure::OnTriggerEnter(Collider& other) {
  // The flag keeps a second entry during the fade from playing the sound again.
  if (&other == safeZone.get() && !isVanishing) StartVanish();
}

void ShadowFigure::StartVanish() {
  isVanishing = true;
  if (audioSource) {
    // The pitch is chosen before the clip is played, so this vanish is heard with it.
    audioSource->pitch = Random::Range(0.8f, 1.2f);
    if (vanishSound) audioSource->PlayOneShot(vanishSound);
  }
}

void ShadowFigure::OnUpdate() {
  if (!isVanishing) return;
  // At a speed of 2, alpha falls from 1 to 0 in about half a second, whatever the frame rate.
  alpha -= fadeSpeed * Time::delta();
  if (shadowMat) shadowMat->SetFloat("_Alpha", alpha);
  if (alpha <= 0) {
    Instantiate(vanishParticles, transform().position(), kIdentity);
    Destroy(&object());
  }
}
