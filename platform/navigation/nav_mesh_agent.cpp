// The agent component: fields, and requests forwarded to the navigation world.
#include "navigation/nav_mesh_agent.h"

#include <algorithm>
#include <limits>

#include "navigation/navigation_world.h"

namespace engine {

namespace {
constexpr float kInfinity = std::numeric_limits<float>::infinity();
}

GLOAM_REGISTER(NavMeshAgent)

void NavMeshAgent::Describe(Schema<NavMeshAgent>& s) {
  s.field("speed", &NavMeshAgent::speed).doc("top speed").unit("units per second");
  s.field("acceleration", &NavMeshAgent::acceleration).unit("units per second squared");
  s.field("angularSpeed", &NavMeshAgent::angularSpeed)
      .doc("turning speed when it turns its object")
      .unit("degrees per second");
  s.field("stoppingDistance", &NavMeshAgent::stoppingDistance)
      .doc("it stops this far from the destination, measured along the path")
      .unit("units");
  s.field("updateRotation", &NavMeshAgent::updateRotation).doc("turns its object to face where it walks");
  s.field("radius", &NavMeshAgent::radius).unit("units");
  s.field("height", &NavMeshAgent::height).unit("units");
  s.field("baseOffset", &NavMeshAgent::baseOffset)
      .doc("the object's origin sits this far above the mesh")
      .unit("units");
  s.field("isStopped", &NavMeshAgent::isStopped)
      .doc("halts where it is, keeping its path; clearing it resumes the path");
}

void NavMeshAgent::OnEnable() {
  if (auto* w = NavigationWorld::Get()) w->AddAgent(*this);
}
// Leaves through world_, the world it joined, rather than looking up the current engine's, which
// may be another one or none.
void NavMeshAgent::OnDisable() {
  if (world_) world_->RemoveAgent(*this);
}

// All checks come before the first field changes, so a refused target leaves the current path
// untouched. Before the agent has joined a world, the current engine's is asked instead.
bool NavMeshAgent::SetDestination(const Vec3& target) {
  auto* w = world_ ? world_ : NavigationWorld::Get();
  Vec3 probe;
  // The search reach is the agent's height but at least 2 units: a height of 1 searches 2, a
  // height of 3 searches 3. The probe only tests for mesh; destination_ keeps the target as given.
  if (!w || !w->navMesh() || !w->SamplePosition(target, std::max(2.0f, height), probe)) return false;
  destination_ = target;
  hasDestination_ = true;
  pending_ = true;
  hasPath_ = false;
  arrived_ = false;
  requestQueued_ = true;
  // The request stays queued unless the agent is already in the crowd and the world accepts it
  // now.
  if (w && crowdIndex_ >= 0 && w->RequestDestination(*this)) requestQueued_ = false;
  return true;
}

void NavMeshAgent::ResetPath() {
  hasDestination_ = false;
  pending_ = false;
  hasPath_ = false;
  arrived_ = false;
  // Cleared as well, so a destination still waiting for the crowd is not handed over after the
  // reset.
  requestQueued_ = false;
  if (world_) world_->ResetPath(*this);
}

float NavMeshAgent::remainingDistance() const {
  return world_ ? world_->RemainingDistance(*this) : kInfinity;
}

Vec3 NavMeshAgent::velocity() const {
  return world_ ? world_->Velocity(*this) : Vec3(0);
}

bool NavMeshAgent::Warp(const Vec3& position) {
  return world_ && world_->Warp(*this, position);
}

}  // namespace engine
