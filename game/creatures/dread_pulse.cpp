// DreadPulse: by distance alone, walls or not: the player feels a creature before seeing it.
#include "game/creatures/dread_pulse.h"

#include <algorithm>
#include <limits>

#include "core/engine.h"
#include "game/creatures/enemy_chase.h"
#include "render/post_process_volume.h"

using namespace engine;

// Turns the distance between the player and the nearest active EnemyChase into a strength from 0
// to 1 and hands it to a vignette. OnUpdate recomputes it from scratch every time, so nothing
// carries over between frames.
void DreadPulse::Describe(Schema<DreadPulse>& s) {
  s.field("player", &DreadPulse::player).doc("the player's body").required();
  s.field("volume", &DreadPulse::volume).doc("the volume whose vignette beats (none: the one on this object)");
  s.field("farDistance", &DreadPulse::farDistance)
      .doc("distance of the nearest creature at which the first faint beat starts")
      .positive()
      .unit("units");
  s.field("nearDistance", &DreadPulse::nearDistance)
      .doc("distance at which the beat is hardest")
      .min(0)
      .unit("units");
  s.state("pulse", &DreadPulse::pulse_).doc("0 no creature near .. 1 one at nearDistance or closer");
}
GLOAM_REGISTER(DreadPulse)

void DreadPulse::OnUpdate() {
  // Infinity stands for no player or no live creature; the clamp below then turns it into 0.
  float nearest = std::numeric_limits<float>::infinity();
  if (player) {
    const Vec3 me = player->position();
    for (Component* c : Engine::Current().AllOfKind(EnemyChase::StaticKind()))
      if (!c->destroyRequested() && c->isActiveAndEnabled())
        nearest = std::min(nearest, Distance(c->transform().position(), me));
  }
  // The floor avoids a division by zero when both distances are equal.
  const float span = std::max(farDistance - nearDistance, 1e-3f);
  // With the defaults 10 and 2, a creature 6 units away gives (10 - 6) / 8 = 0.5.
  pulse_ = std::clamp((farDistance - nearest) / span, 0.0f, 1.0f);
  PostProcessVolume* v = volume ? volume.get() : object().Get<PostProcessVolume>();
  if (VignetteSettings* vignette = v ? v->profile.TryGet<VignetteSettings>() : nullptr) vignette->pulse = pulse_;
}
