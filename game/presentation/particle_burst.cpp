// ParticleBurst: each piece fades its own material instance, so the template's material stays as
// stored for the next burst.
#include "game/presentation/particle_burst.h"

#include <algorithm>

#include "core/engine.h"
#include "core/random.h"
#include "core/time.h"
#include "render/mesh_renderer.h"

using namespace engine;

// Throws the child transforms outwards and animates them until the whole object is destroyed.
// OnStart records a velocity, starting scale and first material for the children present at that
// moment, and OnUpdate works from those records alone. A child added later is therefore not
// animated.
void ParticleBurst::Describe(Schema<ParticleBurst>& s) {
  s.field("speed", &ParticleBurst::speed).doc("speed of the pieces as they leave the centre").unit("units/s");
  s.field("lift", &ParticleBurst::lift)
      .doc("constant vertical acceleration of the pieces (negative falls, positive rises)")
      .unit("units/s²");
  s.field("drag", &ParticleBurst::drag).doc("share of the speed lost per second").min(0).max(1).unit("1/s");
  s.field("lifetime", &ParticleBurst::lifetime)
      .doc("time until the burst is gone; the pieces fade and shrink over it")
      .positive()
      .unit("s");
  s.state("age", &ParticleBurst::age_);
}
GLOAM_REGISTER(ParticleBurst)

void ParticleBurst::OnStart() {
  for (Transform* child : transform().children()) {
    Vec3 dir = Random::InsideUnitSphere();
    // Folding y upwards and adding 0.2 gives every piece some upward direction: y = -0.5 becomes
    // 0.5 * 0.6 + 0.2 = 0.5. It also keeps the vector passed to Normalize from being zero.
    dir.y = std::abs(dir.y) * 0.6f + 0.2f;  // outwards and a little up, like a puff
    Piece p{child, Normalize(dir) * speed * Random::Range(0.6f, 1.0f), child->localScale(), {}};
    if (auto* r = child->object().Get<MeshRenderer>()) {
      auto& own = r->materials();
      if (!own.empty()) p.material = own[0];
    }
    pieces_.push_back(std::move(p));
  }
  Destroy(&object(), lifetime);
}

void ParticleBurst::OnUpdate() {
  const float dt = Time::delta();
  age_ += dt;
  const float left = std::clamp(1.0f - age_ / lifetime, 0.0f, 1.0f);
  // Clamped so a long frame stops a piece instead of reversing it: with drag 0.8, a 1.5 s frame
  // would give -0.2 and yields 0.
  const float keep = std::clamp(1.0f - drag * dt, 0.0f, 1.0f);
  for (Piece& p : pieces_) {
    if (!p.transform) continue;
    p.velocity = p.velocity * keep + Vec3{0, lift * dt, 0};
    p.transform->SetLocalPosition(p.transform->localPosition() + p.velocity * dt);
    // Computed from the recorded scale so the shrinking does not compound; the factor is 0.7 at
    // half life and ends at 0.4.
    p.transform->SetLocalScale(p.scale * (0.4f + 0.6f * left));
    if (p.material) p.material->SetFloat("_Alpha", left);
  }
}
