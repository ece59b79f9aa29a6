// DustMotes: specks of dust hanging in the air round a spot light, seen only where its cone
// lights them. They wander slowly in a box that follows the light along its beam (a mote that
// drifts out of the box comes back in on the far side), so the beam always has dust in it and
// the dust stays put when the light sweeps. Each frame the motes inside the cone and its range,
// with how brightly the light catches them, are the ones drawn; the rest are not drawn at all.
#pragma once
#include <vector>

#include "content/codecs.h"
#include "core/object.h"
#include "core/ref.h"

namespace engine {

template <class T>
class Schema;
class Light;

class DustMotes : public Component {
  GLOAM_COMPONENT(DustMotes, Component)
 public:
  Ref<Light> light;  // the spot that shows them; else the light on this object
  int count = 120;
  float reach = 5;  // the box's side, from the light along its beam
  float size = 0.01f;
  float drift = 0.04f;
  float brightness = 0.5f;

  struct Mote {
    Vec3 position;
    float light;  // 0..1: cone edge, distance and the light's strength
  };
  // The motes the light catches this frame.
  const std::vector<Mote>& visible() const { return visible_; }
  int visibleCount = 0;

  static void Describe(Schema<DustMotes>& s);
  void OnCreate() override;
  void OnUpdate() override;

  // True when `p` is lit by the spot `l`: inside its cone and its range, the light on.
  static bool InCone(const Light& l, const Vec3& p, float* lit = nullptr);

 private:
  const Light* Source() const;
  std::vector<Vec3> seeds_;  // each mote's place in the unit box and its own wandering phase
  std::vector<Mote> visible_;
};

}  // namespace engine
