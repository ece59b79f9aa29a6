// CaptionLine: with captions on, the one caption line at the bottom of the screen: the words of the
// latest captioned sound that plays, in brackets, with where it comes from when it is positional
// ("[breathing, left]", "[footsteps behind you]", "[scream]"). Empty while captions are off or
// nothing captioned plays, so the bottom texts close up beneath it.
#pragma once
#include <string>

#include "content/schema.h"
#include "core/math.h"

namespace engine {
class Text;
}

class CaptionLine : public engine::Component {
  GLOAM_COMPONENT(CaptionLine, engine::Component)
 public:
  engine::Ref<engine::Text> label;
  float nearDistance = 0.75f;

  static void Describe(engine::Schema<CaptionLine>& s);
  void OnStart() override;
  void OnUpdate() override;

  // The hint for a sound at `fromListener` (x right, z forward): ", left", ", right", " behind you",
  // " ahead", or nothing when it is nearer than `near`.
  static const char* Direction(const engine::Vec3& fromListener, float near);

 private:
  std::string line_;  // built here each frame, so a steady caption allocates nothing
};
