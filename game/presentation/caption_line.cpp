// CaptionLine: the direction is judged on the ground plane; height says little on a phone speaker.
#include "game/presentation/caption_line.h"

#include <cmath>

#include "audio/audio_world.h"
#include "game/display/player_options.h"
#include "ui/text.h"

using namespace engine;

// Rebuilds the caption in line_ on each update from the latest caption the audio world reports,
// then passes it to the label if it changed.
GLOAM_REGISTER(CaptionLine)

void CaptionLine::Describe(Schema<CaptionLine>& s) {
  s.field("label", &CaptionLine::label).doc("the label written to (none: the text on this object)");
  s.field("nearDistance", &CaptionLine::nearDistance)
      .doc("a positional sound nearer than this is all around: no direction is given")
      .min(0)
      .unit("units");
}

void CaptionLine::OnStart() {
  if (!label) label = Get<Text>();
  line_.reserve(128);
  if (label) label->text.reserve(128);
}

const char* CaptionLine::Direction(const Vec3& v, float near) {
  const float ground = std::hypot(v.x, v.z);
  // The negated comparison also catches a NaN distance. The second test matters when near is 0 and
  // the sound is straight above or below, where no angle exists.
  if (!(ground >= near) || ground <= 0) return "";
  // For example, x = 1, z = 3 gives about 18 degrees and reads as ahead, while x = 3, z = 0 gives
  // 90 and reads as right.
  const float angle = engine::Atan2(v.x, v.z) * 57.29578f;  // 0 ahead, +90 right
  if (std::fabs(angle) <= 40) return " ahead";
  if (std::fabs(angle) >= 130) return " behind you";
  return angle < 0 ? ", left" : ", right";
}

void CaptionLine::OnUpdate() {
  if (!label) return;
  line_.clear();
  AudioWorld::Caption c;
  const AudioWorld* audio = AudioWorld::Get();
  if (PlayerOptions::Get(PlayerSwitch::Captions) && audio && audio->LatestCaption(c)) {
    line_ += '[';
    line_ += c.text;
    if (c.positional) line_ += Direction(c.fromListener, nearDistance);
    line_ += ']';
  }
  // When there is no caption line_ is empty, so this clears the label once and then leaves it
  // alone.
  if (label->text != line_) label->text = line_;
}
