// ParticleBurst: on a template of a few small pieces (its children); on its first frame the
// pieces fly apart, then fade, shrink and the whole burst destroys itself.
#pragma once
#include <vector>

#include "content/schema.h"
#include "render/material.h"

class ParticleBurst : public engine::Component {
  GLOAM_COMPONENT(ParticleBurst, engine::Component)
 public:
  float speed = 2.5f;
  float lift = 0.6f;
  float drag = 0.8f;
  float lifetime = 1.2f;

  static void Describe(engine::Schema<ParticleBurst>& s);
  void OnStart() override;
  void OnUpdate() override;

 private:
  struct Piece {
    engine::Ref<engine::Transform> transform;
    engine::Vec3 velocity;
    engine::Vec3 scale;
    engine::Asset<engine::Material> material;
  };
  std::vector<Piece> pieces_;
  // time since the burst [s]
  float age_ = 0;
};
