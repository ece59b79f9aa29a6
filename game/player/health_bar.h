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

// Changes to health go through TakeDamage and Heal, which keep the slider in step; health() only
// reads.
class HealthBar : public engine::Component {
  GLOAM_COMPONENT(HealthBar, engine::Component)
 public:
  float maxHealth = 100.0f;
  engine::Ref<engine::Slider> healthSlider;
  std::string deathSceneName = "GameOverScene";
  engine::Ref<engine::RawImage> bloodSplatterRawImage;
  float splatterFadeDuration = 0.5f;
  float maxSplatterAlpha = 0.7f;
  engine::Asset<engine::AudioClip> hurtSound;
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
  // Needs bloodSplatterRawImage to be set; TakeDamage tests it before starting the sequence.
  engine::Sequence ShowBloodSplatter();
  void PlayHurtSound();
  void Die();

  // Kept within 0..maxHealth; OnStart replaces this initial value with maxHealth.
  float currentHealth = 100.0f;
  // The overlay fade in progress, empty when none runs.
  engine::SequenceHandle fade_;
  // Filled by OnStart and not listed in Describe; PlayHurtSound tests it before use.
  engine::Ref<engine::AudioSource> audioSource;
};
