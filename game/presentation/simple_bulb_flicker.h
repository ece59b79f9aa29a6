// SimpleBulbFlicker: a bulb that now and then flickers at random, and on demand through
// TriggerFlicker (bound in content).
#pragma once
#include "content/schema.h"

namespace engine {
class Light;
}

class SimpleBulbFlicker : public engine::Component {
  GLOAM_COMPONENT(SimpleBulbFlicker, engine::Component)
 public:
  engine::Ref<engine::Light> bulbLight;
  float minIntensity = 0.1f;
  float maxIntensity = 1.0f;
  float flickerSpeed = 0.1f;
  float timeBetweenFlickers = 2.0f;
  float flickerChance = 0.3f;
  float flickerDuration = 0.5f;

  static void Describe(engine::Schema<SimpleBulbFlicker>& s);
  void OnStart() override;
  void OnDisable() override;

  void TriggerFlicker(float customDuration);
  bool flickering() const { return running_ > 0; }
  int flickerCount() const { return flickers_; }

 private:
  engine::Sequence FlickerRoutine();
  engine::Sequence ManualFlicker(float duration);
  void BeginFlicker();
  void EndFlicker();

  // Flickers may overlap; the bulb's own intensity is the one from before the first of them.
  int running_ = 0;
  float restIntensity_ = 0;
  bool flickering_ = false;
  int flickers_ = 0;
};
