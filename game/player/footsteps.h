// Footsteps: a step sounds every `stepLength` the body walks over the ground, chosen by the floor
// under it (a FloorSurface on the floor's object or a parent), round the floor's clips in turn.
// Steps only while grounded and moving; stopping leaves the stride's progress for the next start.
#pragma once
#include <vector>

#include "content/codecs.h"
#include "content/schema.h"
#include "core/ref.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

class FloorSurface : public engine::Component {
  GLOAM_COMPONENT(FloorSurface, engine::Component)
 public:
  std::vector<engine::Asset<engine::AudioClip>> clips;
  float volume = 0.6f;

  static void Describe(engine::Schema<FloorSurface>& s);
};

class Footsteps : public engine::Component {
  GLOAM_COMPONENT(Footsteps, engine::Component)
 public:
  engine::Ref<engine::AudioSource> source;
  float stepLength = 0.75f;
  float reach = 1.6f;
  int steps = 0;

  static void Describe(engine::Schema<Footsteps>& s);
  void OnStart() override;
  void OnUpdate() override;

 private:
  engine::Vec3 last_{0, 0, 0};
  float stride_ = 0;
  int next_ = 0;
};
