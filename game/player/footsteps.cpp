// Footsteps by floor: distance walked, a ray down to the floor, its clips in turn.
#include "game/player/footsteps.h"

#include "audio/audio_source.h"
#include "physics/collider.h"
#include "physics/physics.h"

using namespace engine;

void FloorSurface::Describe(Schema<FloorSurface>& s) {
  s.field("clips", &FloorSurface::clips).doc("the steps on this floor, played in turn");
  s.field("volume", &FloorSurface::volume).doc("loudness of a step here").min(0).max(1);
}
GLOAM_REGISTER(FloorSurface)

void Footsteps::Describe(Schema<Footsteps>& s) {
  s.field("source", &Footsteps::source).doc("plays the steps (flat: the player's own)");
  s.field("stepLength", &Footsteps::stepLength).doc("ground covered between two steps").min(0.05f).unit("world units");
  s.field("reach", &Footsteps::reach).doc("how far below the body the floor is looked for").min(0.01f).unit("world units");
  s.state("steps", &Footsteps::steps).doc("steps sounded so far");
}
GLOAM_REGISTER(Footsteps)

void Footsteps::OnStart() { last_ = transform().position(); }

void Footsteps::OnUpdate() {
  const Vec3 at = transform().position();
  const Vec3 moved = at - last_;
  last_ = at;
  // Only ground covered counts: a fall or a step up is not a stride.
  stride_ += std::sqrt(moved.x * moved.x + moved.z * moved.z);
  if (stride_ < stepLength) return;
  stride_ = std::fmod(stride_, stepLength);
  RaycastHit hit;
  if (!Physics::Raycast(at, {0, -1, 0}, hit, reach)) return;  // in the air: no step
  const FloorSurface* floor = nullptr;
  for (Transform* t = &hit.collider->transform(); t && !floor; t = t->parent()) floor = t->object().Get<FloorSurface>();
  if (!floor || floor->clips.empty() || !source) return;
  const auto& clip = floor->clips[static_cast<size_t>(next_++) % floor->clips.size()];
  if (clip) source->PlayOneShot(clip, floor->volume);
  ++steps;
}
