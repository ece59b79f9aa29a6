// FPSCounter: the single live frame-rate counter, kept across scene loads. Shows "FPS: {0}" (the
// mean of per-frame rates over each interval) and is shown or hidden by the stored "ShowFPS".
#pragma once
#include "content/schema.h"

namespace engine {
class Text;
}

class FPSCounter : public engine::Component {
  GLOAM_COMPONENT(FPSCounter, engine::Component)
 public:
  static constexpr const char* ShowKey = "ShowFPS";
  static inline engine::Ref<FPSCounter> Instance;

  engine::Ref<engine::Text> fpsText;
  float updateInterval = 0.5f;

  static void Describe(engine::Schema<FPSCounter>& s);
  void OnCreate() override;
  void OnUpdate() override;
  void ToggleFPS(bool show);
  bool active() const { return isActive; }

  // The stored choice: only 1 means shown (1 when unset).
  static bool StoredShow();

 private:
  float accum = 0;
  int frames = 0;
  float timeLeft = 0;
  bool isActive = true;
};
