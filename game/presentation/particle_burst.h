// ParticleBurst: on a template of a few small pieces (its children); on its first frame the
// pieces fly apart, then fade, shrink and the whole burst destroys itself.
#pragma once
#include <vector>

#include "content/schema.h"
#include "render/material.h"

class ParticleBurst : public engine::Component {
  GLOAM_COMPONENT(ParticleBurst, engine::Component)
 public:
  /// speed of the pieces as they leave the centre [units/s]
  float speed = 2.5f;
  /// constant vertical acceleration of the pieces (negative falls, positive rises) [units/s²]
  float lift = 0.6f;
  /// share of the speed lost per second [0..1]
  float drag = 0.8f;
  /// time until the burst is gone; the pieces fade and shrink over it [s, > 0]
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
  /// time since the burst [s]
  float age_ = 0;
};
