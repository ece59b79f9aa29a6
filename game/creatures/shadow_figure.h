// ShadowFigure: an apparition that dissolves when its safe-zone collider meets it: the figure's
// material fades through "_Alpha", a vanish sound plays at a random pitch and a burst is left.
#pragma once
#include "audio/audio_clip.h"
#include "content/loader.h"
#include "content/schema.h"
#include "render/material.h"

namespace engine {
class AudioSource;
}

class ShadowFigure : public engine::Component {
  GLOAM_COMPONENT(ShadowFigure, engine::Component)
 public:
  engine::Ref<engine::SceneObject> shadowMesh;
  float fadeSpeed = 2.0f;
  engine::Asset<engine::AudioClip> vanishSound;
  engine::Asset<engine::ObjectTemplate> vanishParticles;
  engine::Ref<engine::Collider> safeZone;

  static void Describe(engine::Schema<ShadowFigure>& s);
  void OnStart() override;
  void OnUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void StartVanish();

  bool vanishing() const { return isVanishing; }
  float currentAlpha() const { return alpha; }

 private:
  engine::Asset<engine::Material> shadowMat;
  float alpha = 1.0f;
  engine::Ref<engine::AudioSource> audioSource;
  bool isVanishing = false;
};
