// Dust in the beam: wandering specks in a box that follows the light, kept where its cone is.
#include "render/dust_motes.h"

#include <algorithm>
#include <cmath>

#include "content/schema.h"
#include "core/time.h"
#include "render/light.h"

namespace engine {

// Scatters seeded points through a cube of air ahead of a spot light and lists those its cone
// lights. OnCreate fixes the seeds, and each OnUpdate works out every position afresh from seed
// and clock, so no motion is stored between frames. InCone then decides which points go into
// visible_ and how bright they are.
GLOAM_REGISTER(DustMotes)

void DustMotes::Describe(Schema<DustMotes>& s) {
  s.field("light", &DustMotes::light).doc("the spot that shows them; else the light on this object");
  s.field("count", &DustMotes::count).doc("motes in the air round the beam").min(1).max(512);
  s.field("reach", &DustMotes::reach).doc("side of the box of air they fill, ahead of the light").min(0.1f).unit("world units");
  s.field("size", &DustMotes::size).doc("radius of a mote").min(0.001f).unit("world units");
  s.field("drift", &DustMotes::drift).doc("how fast they wander").min(0).unit("world units/s");
  s.field("brightness", &DustMotes::brightness).doc("how brightly the beam catches them").min(0).max(4);
  s.state("visibleCount", &DustMotes::visibleCount).doc("motes inside the cone this frame");
}

namespace {
// Repeatable hash of index and salt to 0..1, so the motes get the same seeds on every run.
float Hash01(uint32_t i, uint32_t salt) {
  uint32_t h = i * 747796405u + salt * 2891336453u;
  h = ((h >> ((h >> 28) + 4)) ^ h) * 277803737u;
  return static_cast<float>((h >> 22) ^ h) / 4294967296.0f;
}
}  // namespace

void DustMotes::OnCreate() {
  const int n = std::clamp(count, 1, 512);
  seeds_.resize(static_cast<size_t>(n));
  // Salts 1, 2 and 3 give the three axes unrelated values.
  for (int i = 0; i < n; ++i) seeds_[i] = {Hash01(i, 1), Hash01(i, 2), Hash01(i, 3)};
  visible_.reserve(seeds_.size());
}

const Light* DustMotes::Source() const { return light ? light.get() : object().Get<Light>(); }

bool DustMotes::InCone(const Light& l, const Vec3& p, float* lit) {
  if (lit) *lit = 0;
  if (!l.isActiveAndEnabled() || l.intensity <= 0 || l.type != LightType::Spot) return false;
  const Vec3 d = p - l.transform().position();
  const float dist = glm::length(d);
  if (dist <= 1e-4f || dist >= l.range) return false;
  // Cosine falls as the angle grows, so a point is inside when its cosine exceeds the edge's; a 60
  // degree spot gives cos 30, about 0.866.
  const float outer = std::cos(std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f * kDeg2Rad);
  const float c = glm::dot(d / dist, Normalize(l.transform().forward()));
  if (c <= outer) return false;
  if (lit) {
    const float inner = std::cos(std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f * kDeg2Rad *
                                 (1 - std::clamp(l.spotSoftness, 0.0f, 1.0f)));
    // Smoothstep from the outer to the inner cone, times a distance fade; at half the range the
    // fade is 0.75 / 2.5 = 0.3.
    const float edge = std::clamp((c - outer) / std::max(inner - outer, 1e-4f), 0.0f, 1.0f);
    const float x = dist / l.range;
    *lit = edge * edge * (3 - 2 * edge) * (1 - x * x) / (1 + 6 * x * x);
  }
  return true;
}

void DustMotes::OnUpdate() {
  visible_.clear();
  visibleCount = 0;
  const Light* l = Source();
  if (!l) return;
  const Transform& t = l->transform();
  const Vec3 fwd = Normalize(t.forward());
  const float side = std::max(reach, 0.1f);
  const Vec3 centre = t.position() + fwd * (side * 0.5f);
  // The cube stays aligned to the world axes; only its centre swings with the light.
  const Vec3 corner = centre - Vec3(side * 0.5f);
  const float now = static_cast<float>(Time::time());
  for (size_t i = 0; i < seeds_.size(); ++i) {
    const Vec3& s = seeds_[i];
    // A slow wander round a fixed point of the air, each mote at its own pace.
    const float phase = s.x * 17.0f + s.z * 5.0f;
    // The steady -0.3 * now makes motes sink: at drift 0.04 by 0.048 units a second.
    const Vec3 wander{std::sin(now * (0.3f + s.y * 0.4f) + phase), std::sin(now * (0.2f + s.z * 0.3f) + phase * 1.3f) - 0.3f * now,
                      std::cos(now * (0.25f + s.x * 0.35f) + phase * 0.7f)};
    Vec3 p = s * side + wander * (drift * 4.0f);
    // Into the box that follows the light: the same air, wrapped round it.
    p = p - corner;
    // floor wraps negatives too: with side 5, an offset of 6.2 becomes 1.2 and -0.4 becomes 4.6.
    p = p - glm::floor(p / side) * side + corner;
    float lit = 0;
    if (!InCone(*l, p, &lit) || lit <= 0.002f) continue;
    // A faint glint, stronger where a mote turns its face to the light.
    const float glint = 0.6f + 0.4f * std::sin(now * (2.0f + s.x * 3.0f) + phase * 3.0f);
    visible_.push_back({p, std::min(1.0f, lit * glint * brightness * l->intensity)});
  }
  visibleCount = static_cast<int>(visible_.size());
}

}  // namespace engine
