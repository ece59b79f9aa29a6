// HealthBar: the player's health, its on-screen bar, the blood overlay, the hurt sound and death.
#pragma once
#include <string>

#include "content/codecs.h"
#include "content/schema.h"

namespace engine {
class Slider;
class RawImage;
class AudioClip;
class AudioSource;
}  // namespace engine

class HealthBar : public engine::Component {
  GLOAM_COMPONENT(HealthBar, engine::Component)
 public:
  /// maximum health [> 0]
  float maxHealth = 100.0f;
  /// the on-screen bar; its fill area carries the image whose colour shows the health
  engine::Ref<engine::Slider> healthSlider;
  /// scene loaded at death
  std::string deathSceneName = "GameOverScene";
  /// full-screen blood overlay (optional)
  engine::Ref<engine::RawImage> bloodSplatterRawImage;
  /// time for the overlay to fade from its peak to invisible [s, >= 0]
  float splatterFadeDuration = 0.5f;
  /// overlay opacity at the moment of a wound [0..1]
  float maxSplatterAlpha = 0.7f;
  /// sound of a wound (optional)
  engine::Asset<engine::AudioClip> hurtSound;
  /// volume scale of the hurt sound [0..1]
  float soundVolume = 0.8f;

  static constexpr engine::Color kRed{1, 0, 0, 1};
  static constexpr engine::Color kYellow{1, 0.92156863f, 0.015686275f, 1};
  static constexpr engine::Color kGreen{0, 1, 0, 1};

  static void Describe(engine::Schema<HealthBar>& s);
  void OnStart() override;
  void OnUpdate() override;

  void TakeDamage(float amount);
  void Heal(float amount);
  float health() const { return currentHealth; }

 private:
  engine::Sequence ShowBloodSplatter();
  void PlayHurtSound();
  void Die();

  /// health left
  float currentHealth = 100.0f;
  engine::SequenceHandle fade_;
  engine::Ref<engine::AudioSource> audioSource;
};
