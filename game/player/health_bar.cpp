// HealthBar: damage and healing clamp to 0..max; death is noticed by the next frame's work.
#include "game/player/health_bar.h"

#include "game/display/vibration.h"

#include "audio/audio_source.h"
#include "core/engine.h"
#include "core/log.h"
#include "core/scene.h"
#include "ui/image.h"
#include "ui/raw_image.h"
#include "ui/rect_transform.h"
#include "ui/slider.h"

using namespace engine;

// Holds the player's health and shows each change. TakeDamage and Heal move the value and the
// slider at once, while the fill colour and the check for death wait for OnUpdate. A wound also
// starts the overlay fade, the hurt sound and a vibration. OnStart has to run first, as it fills
// the health, sets the slider's range and creates the audio source.
void HealthBar::Describe(Schema<HealthBar>& s) {
  s.group("Health Settings");
  s.field("maxHealth", &HealthBar::maxHealth).doc("maximum health").positive();
  s.field("healthSlider", &HealthBar::healthSlider)
      .doc("the on-screen bar; its fill area carries the image whose colour shows the health")
      .required();
  s.field("deathSceneName", &HealthBar::deathSceneName).doc("scene loaded at death");
  s.group("Damage Effects");
  s.field("bloodSplatterRawImage", &HealthBar::bloodSplatterRawImage)
      .doc("full-screen blood overlay (optional)");
  s.field("splatterFadeDuration", &HealthBar::splatterFadeDuration)
      .doc("time for the overlay to fade from its peak to invisible")
      .min(0)
      .unit("s");
  s.field("maxSplatterAlpha", &HealthBar::maxSplatterAlpha)
      .doc("overlay opacity at the moment of a wound")
      .min(0)
      .max(1);
  s.group("Sound Effects");
  s.field("hurtSound", &HealthBar::hurtSound).doc("sound of a wound (optional)");
  s.field("soundVolume", &HealthBar::soundVolume).doc("volume scale of the hurt sound").min(0).max(1);
  s.op("TakeDamage", &HealthBar::TakeDamage);
  s.op("Heal", &HealthBar::Heal);
  s.state("currentHealth", &HealthBar::currentHealth).doc("health left");
}
GLOAM_REGISTER(HealthBar)

void HealthBar::OnStart() {
  currentHealth = maxHealth;
  healthSlider->SetMaxValue(maxHealth);
  healthSlider->SetValue(currentHealth);
  if (bloodSplatterRawImage) {
    bloodSplatterRawImage->object().SetActive(false);
    bloodSplatterRawImage->color.a = 0;
  }
  // The source is added here, so the object needs none of its own set up for the hurt sound.
  auto* source = object().Add<AudioSource>();
  source->playOnAwake = false;
  audioSource = source;
}

void HealthBar::TakeDamage(float amount) {
  currentHealth = Clamp(currentHealth - amount, 0.0f, maxHealth);
  healthSlider->SetValue(currentHealth);
  if (bloodSplatterRawImage) {
    // Two fades would write the same overlay alpha in turn, so the running one is stopped and the
    // new wound starts again from the peak.
    if (!fade_.empty()) StopSequence(fade_);
    fade_ = StartSequence(ShowBloodSplatter());
  }
  PlayHurtSound();
  Vibration::Pulse(0.25f, 0.8f);
}

void HealthBar::Heal(float amount) {
  currentHealth = Clamp(currentHealth + amount, 0.0f, maxHealth);
  healthSlider->SetValue(currentHealth);
}

// Runs as a sequence, one pass per frame, and changes only the overlay's alpha. The caller has
// already checked that the overlay exists.
Sequence HealthBar::ShowBloodSplatter() {
  RawImage* overlay = bloodSplatterRawImage.get();
  overlay->object().SetActive(true);
  const Color c = overlay->color;
  overlay->color = {c.r, c.g, c.b, maxSplatterAlpha};
  float elapsed = 0;
  // A duration of 0 skips the loop, so the division is never reached and the overlay is hidden
  // straight away.
  while (elapsed < splatterFadeDuration) {
    elapsed += Time::delta();
    // Falls in a straight line: a peak of 0.7 over 0.5 s is 0.35 after 0.25 s. The clamp keeps a
    // long last frame from taking alpha below 0.
    const float alpha = maxSplatterAlpha + (0 - maxSplatterAlpha) * Clamp(elapsed / splatterFadeDuration, 0.0f, 1.0f);
    overlay->color = {c.r, c.g, c.b, alpha};
    co_await NextFrame{};
  }
  overlay->object().SetActive(false);
  // Empties the handle so the next wound doesn't try to stop a finished sequence.
  fade_ = {};
}

// A missing clip or source costs only the sound: it logs which one is absent and the damage still
// counts.
void HealthBar::PlayHurtSound() {
  if (hurtSound && audioSource) {
    audioSource->PlayOneShot(hurtSound, soundVolume);
    return;
  }
  Log::Warning(std::string("Missing sound components! AudioSource: ") + (audioSource ? "True" : "False") +
               ", HurtSound: " + (hurtSound ? "True" : "False"));
}

void HealthBar::OnUpdate() {
  // Both limits are strict: of 100 health, 19 shows red, 20 yellow and 50 green.
  const float ratio = currentHealth / maxHealth;
  if (RectTransform* fill = healthSlider->fillRect.get())
    if (Image* image = fill->object().Get<Image>()) image->color = ratio < 0.2f ? kRed : ratio < 0.5f ? kYellow : kGreen;
  if (currentHealth <= 0) Die();
}

void HealthBar::Die() {
  Log::Info("Player is dead!");
  Engine::Current().scenes().Load(deathSceneName);
}
