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
  /// the visible figure; its renderer's first material is faded (as its own instance)
  engine::Ref<engine::SceneObject> shadowMesh;
  /// "_Alpha" units per second while vanishing [> 0]
  float fadeSpeed = 2.0f;
  /// played once when the vanishing starts
  engine::Asset<engine::AudioClip> vanishSound;
  /// burst left where the figure stood
  engine::Asset<engine::ObjectTemplate> vanishParticles;
  /// the collider whose arrival makes the figure vanish (that collider only, not its tag)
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
  /// opacity of the figure [0..1]
  float alpha = 1.0f;
  engine::Ref<engine::AudioSource> audioSource;
  /// fading out after being seen
  bool isVanishing = false;
};
