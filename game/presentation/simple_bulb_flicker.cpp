// SimpleBulbFlicker: overlapping flickers share one saved intensity, restored when the last one
// ends; each flicker restoring what it found would leave a random intensity for good.
#include "game/presentation/simple_bulb_flicker.h"

#include "core/log.h"
#include "core/random.h"
#include "core/time.h"
#include "render/light.h"

using namespace engine;

void SimpleBulbFlicker::Describe(Schema<SimpleBulbFlicker>& s) {
  s.group("Flicker Settings");
  s.field("bulbLight", &SimpleBulbFlicker::bulbLight)
      .doc("the light that flickers; when unset, the light on this object");
  s.field("minIntensity", &SimpleBulbFlicker::minIntensity).doc("lowest intensity during a flicker");
  s.field("maxIntensity", &SimpleBulbFlicker::maxIntensity).doc("highest intensity during a flicker");
  s.field("flickerSpeed", &SimpleBulbFlicker::flickerSpeed)
      .doc("wait between two intensity changes during a flicker")
      .positive()
      .unit("s");
  s.group("Randomness");
  s.field("timeBetweenFlickers", &SimpleBulbFlicker::timeBetweenFlickers)
      .doc("wait between two chances to start a flicker")
      .positive()
      .unit("s");
  s.field("flickerChance", &SimpleBulbFlicker::flickerChance)
      .doc("probability that a chance starts a flicker")
      .min(0)
      .max(1);
  s.field("flickerDuration", &SimpleBulbFlicker::flickerDuration)
      .doc("length of a random flicker, in frame time summed once per intensity change")
      .unit("s");
  s.state("flickering", &SimpleBulbFlicker::flickering_).doc("a flicker is running");
  s.state("flickerCount", &SimpleBulbFlicker::flickers_).doc("flickers begun so far");
  s.op("TriggerFlicker", &SimpleBulbFlicker::TriggerFlicker);
}
GLOAM_REGISTER(SimpleBulbFlicker)

void SimpleBulbFlicker::OnStart() {
  if (!bulbLight) bulbLight = Get<Light>();
  if (!bulbLight) {
    Log::Warning("SimpleBulbFlicker on " + object().path() + " has no Light to flicker");
    return;
  }
  StartSequence(FlickerRoutine());
}

// Deactivation ends the sequences mid-flicker: put the bulb back as it was.
void SimpleBulbFlicker::OnDisable() {
  if (object().activeInHierarchy() || running_ == 0) return;
  if (bulbLight) bulbLight->intensity = restIntensity_;
  running_ = 0;
  flickering_ = false;
}

void SimpleBulbFlicker::TriggerFlicker(float customDuration) {
  if (!bulbLight) return;
  StartSequence(ManualFlicker(customDuration));
}

void SimpleBulbFlicker::BeginFlicker() {
  if (running_++ == 0 && bulbLight) restIntensity_ = bulbLight->intensity;
  flickering_ = true;
  ++flickers_;
}

void SimpleBulbFlicker::EndFlicker() {
  if (--running_ > 0) return;
  running_ = 0;
  flickering_ = false;
  if (bulbLight) bulbLight->intensity = restIntensity_;
}

// The flicker loop is written out in both sequences: a nested sequence would allocate its frame
// at every random flicker, and the steady frame allocates nothing.
Sequence SimpleBulbFlicker::FlickerRoutine() {
  for (;;) {
    co_await Seconds{timeBetweenFlickers};
    if (Random::Value() >= flickerChance) continue;
    BeginFlicker();
    float timer = 0;
    while (timer < flickerDuration) {
      if (Light* l = bulbLight.get()) l->intensity = Random::Range(minIntensity, maxIntensity);
      timer += Time::delta();
      co_await Seconds{flickerSpeed};
    }
    EndFlicker();
  }
}

Sequence SimpleBulbFlicker::ManualFlicker(float duration) {
  BeginFlicker();
  float timer = 0;
  while (timer < duration) {
    if (Light* l = bulbLight.get()) l->intensity = Random::Range(minIntensity, maxIntensity);
    timer += Time::delta();
    co_await Seconds{flickerSpeed};
  }
  EndFlicker();
}
