// Navigation on Detour: nearest points, path lengths, and a DetourCrowd that moves the agents.
#include "navigation/navigation_world.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <limits>

#include "core/log.h"
#include "core/scene.h"
#include "navigation/nav_mesh.h"
#include "navigation/nav_mesh_agent.h"
#include "navigation/nav_mesh_obstacle.h"
#include "physics/collider.h"

// The crowd plans (sliced, over frames), steers and moves; this world adds what it does not do
// itself: stopping distance, the stop flag, path-pending and remaining distance.
namespace engine {

namespace {

// Stands for "not known" in path lengths: an infinite rest never counts as within a stopping
// distance.
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr int kMaxStraight = 256;
constexpr int kMaxPathPolys = 2048;
constexpr int kMaxObstaclePolys = 256;

}  // namespace

void RegisterNavigationWorld() {
  // Agents move before animation reads their speed.
  RegisterSubsystem({"navigation", 600, [](Engine& e) -> std::unique_ptr<Subsystem> {
                       return std::make_unique<NavigationWorld>(e);
                     }});
}

// The Detour objects bound to the current mesh, with buffers shared between calls. Const methods
// such as RemainingDistance write to the buffers through the pointer, so calls must not overlap,
// and results must be copied out before the next one. A null query means there is no usable
// navmesh.
struct NavigationWorld::Impl {
  dtNavMeshQuery* query = nullptr;
  dtCrowd* crowd = nullptr;
  dtQueryFilter filter;
  // The size the crowd was last built with; Place doubles it when the crowd is full.
  int capacity = 0;
  // Scratch for straight-path lengths (no allocation per call).
  float straight[kMaxStraight * 3];
  unsigned char straightFlags[kMaxStraight];
  dtPolyRef straightRefs[kMaxStraight];
  // Scratch for one-shot paths.
  dtPolyRef pathPolys[kMaxPathPolys];
  // Kept apart from `filter` because CalculatePath rewrites its include flags on each call;
  // sharing one would let a caller's area mask leak into Nearest and FindPath.
  dtQueryFilter pathFilter;
  dtPolyRef obstaclePolys[kMaxObstaclePolys];
  dtQueryFilter anyFilter;  // finds shut polygons too

  Impl() {
    filter.setExcludeFlags(kClosedPolyFlag);
    pathFilter.setExcludeFlags(kClosedPolyFlag);
    // Sets no exclude flags, unlike the other two, so that MarkObstacle can find a polygon it has
    // shut and open it again.
    anyFilter.setIncludeFlags(0xffff);
  }

  // Both free functions accept null, the state before a first navmesh and after a failed setup.
  ~Impl() {
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
  }

  // Snaps a point to the closest open polygon within a box of half-size `extents`. Detour reports
  // success even when the box holds no polygon, leaving the reference at 0, hence the second test.
  // `out` is written only on success.
  bool Nearest(const Vec3& p, const Vec3& extents, dtPolyRef& ref, Vec3& out) const {
    if (!query) return false;
    ref = 0;
    float pt[3];
    if (dtStatusFailed(query->findNearestPoly(&p.x, &extents.x, &filter, &ref, pt)) || !ref) return false;
    out = {pt[0], pt[1], pt[2]};
    return true;
  }
};

NavigationWorld::NavigationWorld(Engine& engine) : impl_(std::make_unique<Impl>()) {
  agents_.reserve(64);
}

// Agents and obstacles may outlive the world, so their back pointers are cleared here; otherwise a
// later OnDisable would call into a destroyed object.
NavigationWorld::~NavigationWorld() {
  for (auto* a : agents_) a->crowdIndex_ = -1, a->registered_ = false, a->world_ = nullptr;
  for (auto* o : obstacles_) o->world_ = nullptr, o->closed_ = false;
}

NavigationWorld* NavigationWorld::Get() {
  return Engine::HasCurrent() ? Engine::Current().GetSubsystem<NavigationWorld>() : nullptr;
}

// The key is the one under which the scene's navmesh section stores its bake. A null mesh leaves
// the world without query or crowd.
void NavigationWorld::OnSceneActivated(Scene& scene) { SetNavMesh(scene.Extra<NavMeshData>("navmesh")); }

// Swaps the mesh and rebuilds what depends on it. The crowd and query point into the old mesh, so
// they go before data_ lets go of it. Agents are not placed here: their index stays -1 and the
// next OnFrameAdvance puts them on the new mesh.
void NavigationWorld::SetNavMesh(std::shared_ptr<NavMeshData> data) {
  for (auto* a : agents_) a->crowdIndex_ = -1;
  dtFreeCrowd(impl_->crowd), impl_->crowd = nullptr;
  dtFreeNavMeshQuery(impl_->query), impl_->query = nullptr;
  data_ = std::move(data);
  if (!data_ || !data_->mesh) return;
  impl_->query = dtAllocNavMeshQuery();
  if (!impl_->query || dtStatusFailed(impl_->query->init(data_->mesh, 2048))) {
    Log::Error("navmesh: could not set up queries");
    dtFreeNavMeshQuery(impl_->query), impl_->query = nullptr;
    return;
  }
  // A fresh bake has every obstacle's floor open, so the obstacles already registered have to be
  // shut again on the new mesh.
  for (auto* o : obstacles_) MarkObstacle(*o, true);
  // Room for the largest of the three: with maxAgents 128 and 200 agents registered, the crowd
  // gets 200 places.
  RebuildCrowd(std::max({16, data_->settings.maxAgents, static_cast<int>(agents_.size())}));
}

// Replaces the crowd with an empty one of the given capacity. Needs data_ with a mesh. Targets and
// velocities held by the old crowd are lost, so callers must have the agents placed again.
void NavigationWorld::RebuildCrowd(int capacity) {
  dtFreeCrowd(impl_->crowd);
  impl_->crowd = dtAllocCrowd();
  impl_->capacity = capacity;
  // The crowd derives its proximity grid's cell size from this radius; the floor of 0.2 keeps a
  // tiny agentRadius from making the cells degenerate.
  const float maxRadius = std::max(0.2f, data_->settings.agentRadius);
  if (!impl_->crowd->init(capacity, maxRadius, data_->mesh)) {
    Log::Error("navmesh: could not set up the crowd");
    dtFreeCrowd(impl_->crowd), impl_->crowd = nullptr;
    return;
  }
  // One cheap avoidance setting: a few sampled velocities per agent keep large crowds fast.
  dtObstacleAvoidanceParams p = *impl_->crowd->getObstacleAvoidanceParams(0);
  p.velBias = 0.5f;
  p.adaptiveDivs = 5;
  p.adaptiveRings = 2;
  p.adaptiveDepth = 1;
  impl_->crowd->setObstacleAvoidanceParams(0, &p);
  // Agents keep off shut obstacles; the crowd re-plans a path that runs into one.
  impl_->crowd->getEditableFilter(0)->setExcludeFlags(kClosedPolyFlag);
  // The old indices mean nothing in the new crowd; -1 tells Place that the agent still has to be
  // added.
  for (auto* a : agents_) {
    a->crowdIndex_ = -1;
    a->appliedSpeed_ = -1;
  }
}

// An agent that cannot be placed yet, for want of a mesh or of one nearby, still stays in the
// list, and OnFrameAdvance tries again each frame. Adding it twice has no effect.
void NavigationWorld::AddAgent(NavMeshAgent& a) {
  if (a.registered_) return;
  a.registered_ = true;
  a.world_ = this;
  agents_.push_back(&a);
  Place(a);
}

void NavigationWorld::RemoveAgent(NavMeshAgent& a) {
  if (!a.registered_) return;
  if (impl_->crowd && a.crowdIndex_ >= 0) impl_->crowd->removeAgent(a.crowdIndex_);
  a.crowdIndex_ = -1;
  a.registered_ = false;
  a.world_ = nullptr;
  std::erase(agents_, &a);
}

// Works before there is a navmesh too: the obstacle waits in the list and SetNavMesh shuts its
// polygons later.
void NavigationWorld::AddObstacle(NavMeshObstacle& o) {
  if (o.world_) return;
  o.world_ = this;
  obstacles_.push_back(&o);
  MarkObstacle(o, true);
}

// The obstacle leaves the list before the others are marked again; otherwise the last loop would
// shut its own polygons once more.
void NavigationWorld::RemoveObstacle(NavMeshObstacle& o) {
  if (o.world_ != this) return;
  o.world_ = nullptr;
  std::erase(obstacles_, &o);
  MarkObstacle(o, false);
  // Overlapping obstacles still shut share polygons with this one.
  for (auto* other : obstacles_) MarkObstacle(*other, true);
}

// The polygons the bake gave this obstacle's volume: obstacle areas whose middle lies in its box.
void NavigationWorld::MarkObstacle(NavMeshObstacle& o, bool closed) {
  // Without a query nothing can be shut, so the obstacle does not count as closed.
  o.closed_ = closed && impl_->query;
  if (!impl_->query || !data_) return;
  const Mat4 box = o.worldBox();
  Vec3 lo(1e30f), hi(-1e30f);
  // The three low bits of i pick the signs of a corner: i = 5 gives (0.5, -0.5, 0.5). The result
  // is the world-aligned bounds of a box that may be rotated.
  for (int i = 0; i < 8; ++i) {
    const Vec3 c = Vec3(box * Vec4(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f, 1));
    lo = glm::min(lo, c), hi = glm::max(hi, c);
  }
  const Vec3 middle = (lo + hi) * 0.5f;
  // The search is deliberately wider than the box, and the loop below narrows it. An unrotated box
  // of 1 x 2 x 0.2 has half-sizes (0.5, 1, 0.1), searched as (0.6, 1.5, 0.2).
  const Vec3 half = (hi - lo) * 0.5f + Vec3(0.1f, 0.5f, 0.1f);
  int n = 0;
  impl_->query->queryPolygons(&middle.x, &half.x, &impl_->anyFilter, impl_->obstaclePolys, &n, kMaxObstaclePolys);
  const Mat4 toBox = glm::inverse(box);
  const dtNavMesh& mesh = *data_->mesh;
  for (int i = 0; i < n; ++i) {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    // The unchecked lookup is enough because the references have just come from a query on this
    // same mesh.
    mesh.getTileAndPolyByRefUnsafe(impl_->obstaclePolys[i], &tile, &poly);
    // Ordinary floor beside the obstacle also turns up in the search and must keep its flags.
    // Off-mesh links are skipped as well.
    if (poly->getArea() < kFirstObstacleArea || poly->getType() != DT_POLYTYPE_GROUND) continue;
    Vec3 sum(0);
    for (int k = 0; k < poly->vertCount; ++k) {
      const float* v = &tile->verts[poly->verts[k] * 3];
      sum += Vec3(v[0], v[1], v[2]);
    }
    // Polygon middles sit on the floor, which may lie a cell under the box.
    const Vec3 at = sum / float(poly->vertCount);
    // In box space the box is the unit cube whatever its size or rotation, so one limit fits all:
    // 0.5 plus a little tolerance. Height is compared in world units instead, with half a unit to
    // spare.
    const Vec3 local = Vec3(toBox * Vec4(at, 1));
    if (std::abs(local.x) > 0.51f || std::abs(local.z) > 0.51f || at.y < lo.y - 0.5f || at.y > hi.y + 0.5f) continue;
    unsigned short flags = 0;
    mesh.getPolyFlags(impl_->obstaclePolys[i], &flags);
    // Only the closed bit changes. Default floor goes from 0x0001 to 0x8001 and back, so its area
    // bit survives for the query masks.
    data_->mesh->setPolyFlags(impl_->obstaclePolys[i], closed ? flags | kClosedPolyFlag : flags & ~kClosedPolyFlag);
  }
}

// Puts an agent into the crowd at its object's position (on the mesh nearby).
void NavigationWorld::Place(NavMeshAgent& a) {
  // An agent already in the crowd is left as it is, so callers need not check first.
  if (!impl_->crowd || a.crowdIndex_ >= 0) return;
  const Vec3 feet = a.transform().position() - Vec3(0, a.baseOffset, 0);
  dtPolyRef ref;
  Vec3 onMesh;
  if (!impl_->Nearest(feet, {2, std::max(2.0f, a.height), 2}, ref, onMesh)) {
    // Warns once per stay off the mesh, since OnFrameAdvance retries every frame; a successful
    // placement arms the warning again.
    if (!a.warnedOffMesh_)
      Log::Warning("NavMeshAgent on '" + a.object().path() + "' is not on the navmesh");
    a.warnedOffMesh_ = true;
    return;
  }
  dtCrowdAgentParams p;
  std::memset(&p, 0, sizeof(p));
  p.radius = a.radius;
  p.height = a.height;
  p.maxAcceleration = a.acceleration;
  p.maxSpeed = a.speed;
  p.collisionQueryRange = a.radius * 4;  // neighbours for separation only
  p.pathOptimizationRange = a.radius * 30;
  p.separationWeight = 2;
  // No sampled obstacle avoidance: it keeps agents a radius away from the mesh's own border, so
  // points near an edge could never be reached; separation keeps agents apart instead.
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
  p.obstacleAvoidanceType = 0;
  int idx = impl_->crowd->addAgent(&onMesh.x, &p);
  if (idx < 0) {
    // Full: grow the crowd and put everyone back.
    RebuildCrowd(impl_->capacity * 2);
    for (auto* other : agents_)
      if (other != &a) {
        Place(*other);
        if (other->hasDestination_) other->requestQueued_ = true;
      }
    idx = impl_->crowd ? impl_->crowd->addAgent(&onMesh.x, &p) : -1;
    if (idx < 0) return;
  }
  a.crowdIndex_ = idx;
  a.warnedOffMesh_ = false;
  // Takes the object's own position, not the snapped point, so the next frame does not mistake the
  // snap for a move made by code.
  a.lastWritten_ = a.transform().position();
  a.appliedSpeed_ = a.speed, a.appliedAccel_ = a.acceleration, a.appliedRadius_ = a.radius, a.appliedHeight_ = a.height;
  a.haltApplied_ = false;
  // A new crowd entry has no target, so a destination set earlier must be requested again.
  if (a.hasDestination_) a.requestQueued_ = true;
}

// Snaps the destination to the mesh and hands it to the crowd, which plans over later updates. On
// failure requestQueued_ keeps its value, and the caller decides whether to give up.
bool NavigationWorld::RequestDestination(NavMeshAgent& a) {
  if (!impl_->crowd || a.crowdIndex_ < 0) return false;
  dtPolyRef ref;
  Vec3 target;
  if (!impl_->Nearest(a.destination_, {2, std::max(2.0f, a.height), 2}, ref, target)) return false;
  if (!impl_->crowd->requestMoveTarget(a.crowdIndex_, ref, &target.x)) return false;
  a.requestQueued_ = false;
  return true;
}

void NavigationWorld::ResetPath(NavMeshAgent& a) {
  if (!impl_->crowd || a.crowdIndex_ < 0) return;
  impl_->crowd->resetMoveTarget(a.crowdIndex_);
  dtCrowdAgent* ag = impl_->crowd->getEditableAgent(a.crowdIndex_);
  // Clearing the target alone would let the agent brake at its acceleration limit; zeroing the
  // actual, adjusted and desired velocities stops it at once.
  dtVset(ag->vel, 0, 0, 0), dtVset(ag->nvel, 0, 0, 0), dtVset(ag->dvel, 0, 0, 0);
}

// The agent leaves the crowd first because Place ignores one that is already in it. Off the mesh
// the object still moves, but the result is false and later frames keep trying to place it.
// Without a crowd nothing moves.
bool NavigationWorld::Warp(NavMeshAgent& a, const Vec3& position) {
  if (!impl_->crowd) return false;
  if (a.crowdIndex_ >= 0) impl_->crowd->removeAgent(a.crowdIndex_), a.crowdIndex_ = -1;
  a.transform().SetPosition(position);
  Place(a);
  return a.crowdIndex_ >= 0;
}

Vec3 NavigationWorld::Velocity(const NavMeshAgent& a) const {
  if (!impl_->crowd || a.crowdIndex_ < 0) return Vec3(0);
  const dtCrowdAgent* ag = impl_->crowd->getAgent(a.crowdIndex_);
  return {ag->vel[0], ag->vel[1], ag->vel[2]};
}

// Infinity while there is no path or it is still being planned, so callers cannot take an unknown
// distance for an arrival.
float NavigationWorld::RemainingDistance(const NavMeshAgent& a) const {
  if (!a.hasPath_ || a.pending_ || !impl_->crowd || a.crowdIndex_ < 0) return kInfinity;
  const dtCrowdAgent* ag = impl_->crowd->getAgent(a.crowdIndex_);
  const dtPathCorridor& c = ag->corridor;
  // The corner list reaches the end of short paths; longer ones are measured in full.
  const float* target = c.getTarget();
  if (ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) {
    // The corner list does not hold the agent's own position, so that leg is added first. An agent
    // at the origin with corners (3, 0, 0) and (3, 0, 4) has 3 + 4 = 7 to go.
    float d = dtVdist(ag->npos, &ag->cornerVerts[0]);
    for (int i = 1; i < ag->ncorners; ++i) d += dtVdist(&ag->cornerVerts[(i - 1) * 3], &ag->cornerVerts[i * 3]);
    return d;
  }
  if (ag->ncorners == 0) return dtVdist(ag->npos, target);
  int n = 0;
  if (dtStatusFailed(impl_->query->findStraightPath(ag->npos, target, c.getPath(), c.getPathCount(), impl_->straight,
                                                    impl_->straightFlags, impl_->straightRefs, &n, kMaxStraight)) ||
      n == 0)
    return dtVdist(ag->npos, target);
  float d = 0;
  // Here the first point is the start itself, so summing the segments covers the whole way.
  for (int i = 1; i < n; ++i) d += dtVdist(&impl_->straight[(i - 1) * 3], &impl_->straight[i * 3]);
  return d;
}

bool NavigationWorld::SamplePosition(const Vec3& point, float maxDistance, Vec3& nearest) const {
  // Written as a negated comparison so that NaN is refused along with negative distances.
  if (!impl_->query || !(maxDistance >= 0)) return false;
  dtPolyRef ref;
  Vec3 p;
  if (!impl_->Nearest(point, Vec3(maxDistance), ref, p)) return false;
  // The search covers a box, whose corners lie farther away than maxDistance; this cuts it down to
  // a sphere, with a little slack for rounding.
  if (glm::length(p - point) > maxDistance + 1e-4f) return false;
  nearest = p;
  return true;
}

// All or nothing: unlike CalculatePath, it refuses a path that stops short of the goal. `corners`
// is emptied first, so a failure leaves no old points behind.
bool NavigationWorld::FindPath(const Vec3& from, const Vec3& to, float snap, std::vector<Vec3>& corners) const {
  corners.clear();
  if (!impl_->query || !(snap >= 0)) return false;
  dtPolyRef a, b;
  Vec3 pa, pb;
  if (!impl_->Nearest(from, Vec3(snap), a, pa) || !impl_->Nearest(to, Vec3(snap), b, pb)) return false;
  constexpr int kMaxPolys = 512;
  std::vector<dtPolyRef> polys(kMaxPolys);
  int n = 0;
  const dtStatus st = impl_->query->findPath(a, b, &pa.x, &pb.x, &impl_->filter, polys.data(), &n, kMaxPolys);
  // Detour counts a partial path as a success, so the partial flag and the last polygon are
  // checked as well.
  if (dtStatusFailed(st) || n == 0 || (st & DT_PARTIAL_RESULT) || polys[n - 1] != b) return false;
  std::vector<float> pts(kMaxPolys * 3);
  int m = 0;
  if (dtStatusFailed(impl_->query->findStraightPath(&pa.x, &pb.x, polys.data(), n, pts.data(), nullptr, nullptr, &m,
                                                    kMaxPolys)))
    return false;
  for (int i = 0; i < m; ++i) corners.push_back({pts[i * 3], pts[i * 3 + 1], pts[i * 3 + 2]});
  return !corners.empty();
}

// A mask of 1 allows the default area, which includes the floor of open obstacles. A mask of -1
// allows every area, yet shut obstacles stay out because the exclude flag wins over the include
// flags.
bool NavigationWorld::CalculatePath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners, int areaMask) {
  corners.clear();
  Impl& m = *impl_;
  if (!m.query || !data_) return false;
  // Polygon flags carry one bit per area (the bake sets them so).
  m.pathFilter.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
  const Vec3 extents{2, std::max(2.0f, data_->settings.agentHeight), 2};
  dtPolyRef startRef = 0, endRef = 0;
  float start[3], end[3];
  if (dtStatusFailed(m.query->findNearestPoly(&from.x, &extents.x, &m.pathFilter, &startRef, start)) || !startRef)
    return false;
  if (dtStatusFailed(m.query->findNearestPoly(&to.x, &extents.x, &m.pathFilter, &endRef, end)) || !endRef)
    return false;
  int npolys = 0;
  if (dtStatusFailed(m.query->findPath(startRef, endRef, start, end, &m.pathFilter, m.pathPolys, &npolys, kMaxPathPolys)) ||
      npolys == 0)
    return false;
  // A partial path stops at the polygon nearest the goal: end at the point of it nearest the goal.
  if (m.pathPolys[npolys - 1] != endRef &&
      dtStatusFailed(m.query->closestPointOnPoly(m.pathPolys[npolys - 1], end, end, nullptr)))
    return false;
  int n = 0;
  if (dtStatusFailed(m.query->findStraightPath(start, end, m.pathPolys, npolys, m.straight, m.straightFlags,
                                               m.straightRefs, &n, kMaxStraight)) ||
      n == 0)
    return false;
  for (int i = 0; i < n; ++i) corners.push_back({m.straight[i * 3], m.straight[i * 3 + 1], m.straight[i * 3 + 2]});
  return true;
}

// Passes changed settings on to the crowd; the applied values remember what it last received, so
// an unchanged agent costs only the comparison. The agent must be in the crowd.
void NavigationWorld::ApplyParams(NavMeshAgent& a, bool force) {
  dtCrowdAgent* ag = impl_->crowd->getEditableAgent(a.crowdIndex_);
  const bool halt = a.isStopped || a.arrived_;
  // Runs once, on entering the halt. The velocities are cleared so that the agent does not glide
  // on while braking.
  if (halt && !a.haltApplied_) {
    dtVset(ag->vel, 0, 0, 0), dtVset(ag->nvel, 0, 0, 0), dtVset(ag->dvel, 0, 0, 0);
    force = true;
  }
  if (!force && a.haltApplied_ == halt && a.appliedSpeed_ == a.speed && a.appliedAccel_ == a.acceleration &&
      a.appliedRadius_ == a.radius && a.appliedHeight_ == a.height)
    return;
  dtCrowdAgentParams p = ag->params;
  // A halted agent keeps its path and only loses its speed, so it can carry on once the halt ends.
  p.maxSpeed = halt ? 0 : std::max(0.0f, a.speed);
  p.maxAcceleration = std::max(0.0f, a.acceleration);
  p.radius = std::max(0.01f, a.radius);
  p.height = std::max(0.01f, a.height);
  p.collisionQueryRange = p.radius * 4;
  p.pathOptimizationRange = p.radius * 30;
  impl_->crowd->updateAgentParameters(a.crowdIndex_, &p);
  a.haltApplied_ = halt;
  a.appliedSpeed_ = a.speed, a.appliedAccel_ = a.acceleration, a.appliedRadius_ = a.radius, a.appliedHeight_ = a.height;
}

// Changes made by code go into the crowd first, then the crowd moves everyone, then results go
// back to the objects. Nothing happens while time stands still.
void NavigationWorld::OnFrameAdvance(float dt) {
  if (!impl_->crowd || dt <= 0) return;
  dtCrowd& crowd = *impl_->crowd;
  for (size_t i = 0; i < agents_.size(); ++i) {
    NavMeshAgent& a = *agents_[i];
    if (a.crowdIndex_ < 0) Place(a);
    if (a.crowdIndex_ < 0) continue;
    // Moved by code since the last frame: the agent jumps there.
    const Vec3 now = a.transform().position();
    // lastWritten_ holds the position this world last saw or wrote, so a larger difference means
    // other code moved the object. Re-adding the agent also queues its destination again.
    if (glm::length(now - a.lastWritten_) > 1e-3f) {
      crowd.removeAgent(a.crowdIndex_);
      a.crowdIndex_ = -1;
      Place(a);
      if (a.crowdIndex_ < 0) continue;
    }
    // A destination with no mesh nearby is dropped rather than retried each frame; a new request
    // or a new placement queues it again.
    if (a.requestQueued_ && !RequestDestination(a)) {
      a.requestQueued_ = false;
      a.pending_ = false;
      a.hasPath_ = false;
    }
    ApplyParams(a, false);
  }
  crowd.update(dt, nullptr);
  for (NavMeshAgent* ap : agents_) {
    NavMeshAgent& a = *ap;
    if (a.crowdIndex_ < 0) continue;
    const dtCrowdAgent* ag = crowd.getAgent(a.crowdIndex_);
    if (a.pending_) {
      // In the other target states the crowd is still planning, so the agent stays pending until a
      // later frame.
      if (ag->targetState == DT_CROWDAGENT_TARGET_VALID) a.pending_ = false, a.hasPath_ = true;
      else if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED || ag->targetState == DT_CROWDAGENT_TARGET_NONE)
        a.pending_ = false, a.hasPath_ = false;
    }
    // Stopping distance: halt once the rest of the path is that short (the corner list is
    // enough to tell; a longer path is never within it).
    if (a.hasPath_ && !a.pending_) {
      float rest = kInfinity;
      if (ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) {
        rest = dtVdist(ag->npos, &ag->cornerVerts[0]);
        for (int k = 1; k < ag->ncorners; ++k) rest += dtVdist(&ag->cornerVerts[(k - 1) * 3], &ag->cornerVerts[k * 3]);
      } else if (ag->ncorners == 0) {
        rest = 0;
      }
      // The slack lets an agent with stopping distance 0 arrive at a rest of 0.0005. The test goes
      // both ways: if the rest grows again, the halt is lifted.
      const bool arrived = rest <= std::max(a.stoppingDistance, 0.0f) + 1e-3f;
      if (arrived != a.arrived_) {
        a.arrived_ = arrived;
        ApplyParams(a, true);
      }
    }
    // Feet on the mesh; turn towards the direction of travel.
    Transform& t = a.transform();
    const Vec3 pos{ag->npos[0], ag->npos[1] + a.baseOffset, ag->npos[2]};
    if (pos != a.lastWritten_) {  // a resting agent leaves its object (and its colliders) alone
      t.SetPosition(pos);
      // Read back from the transform, because the next frame's jump test compares against that
      // same reading.
      a.lastWritten_ = t.position();
    }
    const Vec3 flat{ag->vel[0], 0, ag->vel[2]};
    // Below about 0.01 units per second the direction is mostly noise, so the object keeps its
    // heading.
    if (a.updateRotation && glm::dot(flat, flat) > 1e-4f) {
      const Quat want = LookRotation(flat, kUp);
      const float angle = Angle(t.rotation(), want);
      const float maxStep = std::max(0.0f, a.angularSpeed) * dt;
      // Turns by at most maxStep: with angularSpeed 120 and dt 0.05 the step is 6, so a turn of 30
      // goes 0.2 of the way. Tiny angles snap to the goal, which also avoids dividing by almost
      // zero.
      t.SetRotation(angle <= maxStep || angle < 1e-3f ? want : Slerp(t.rotation(), want, maxStep / angle));
    }
  }
}

// Bakes at once, on the calling thread. If the bake fails, the current navmesh and its crowd stay
// in use and `error` says why.
bool NavigationWorld::BakeActiveScene(const NavMeshSettings& settings, std::string& error) {
  NavGeometry geo;
  AddStaticShapes(Engine::Current().scene(), geo);
  auto data = BakeNavMesh(geo, settings, error);
  if (!data) return false;
  SetNavMesh(std::move(data));
  return true;
}

}  // namespace engine
