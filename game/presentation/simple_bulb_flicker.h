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
  /// the light that flickers; when unset, the light on this object
  engine::Ref<engine::Light> bulbLight;
  /// lowest intensity during a flicker
  float minIntensity = 0.1f;
  /// highest intensity during a flicker
  float maxIntensity = 1.0f;
  /// wait between two intensity changes during a flicker [s, > 0]
  float flickerSpeed = 0.1f;
  /// wait between two chances to start a flicker [s, > 0]
  float timeBetweenFlickers = 2.0f;
  /// probability that a chance starts a flicker [0..1]
  float flickerChance = 0.3f;
  /// length of a random flicker, in frame time summed once per intensity change [s]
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
  /// a flicker is running
  bool flickering_ = false;
  /// flickers begun so far
  int flickers_ = 0;
};
