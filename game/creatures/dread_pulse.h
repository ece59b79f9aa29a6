// DreadPulse: the screen's corners beat harder and faster the nearer the closest hunting creature
// comes, through the vignette's pulse on a post-processing volume.
#pragma once
#include "content/codecs.h"
#include "content/schema.h"

namespace engine {
class PostProcessVolume;
}

class DreadPulse : public engine::Component {
  GLOAM_COMPONENT(DreadPulse, engine::Component)
 public:
  engine::Ref<engine::Transform> player;
  engine::Ref<engine::PostProcessVolume> volume;  // none: the one on this object
  float farDistance = 10;  // the first faint beat
  float nearDistance = 2;  // beating its hardest

  static void Describe(engine::Schema<DreadPulse>& s);
  void OnUpdate() override;

  float pulse() const { return pulse_; }

 private:
  float pulse_ = 0;
};
