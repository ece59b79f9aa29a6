// The peer engine's crowd scenario (godot3/: its README, scripts and exact layout), on this engine.
// A 100 x 100 floor, the peer's 200 boxes and first N spawns; every frame each agent casts one
// ray from its feet + 0.5 to the player point and walks towards a random target within 15 units.
//   BM_PeerSameWork  the peer's work: character bodies swept at 3.5 u/s, a one-shot path query on
//                    arrival, corners passed within 0.3
//   BM_PeerGameWay   the game's own way: crowd agents with solid capsules the rays hit
// 120 warm-up frames, then 600 measured frames (one per iteration). The counters (path queries,
// ray hits) are there to check the work matches the peer's.
#include <LinearMath/btAlignedAllocator.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "alloc_counter.h"
#include "content/loader.h"
#include "core/engine.h"
#include "core/log.h"
#include "core/scene.h"
#include "core/time.h"
#include "navigation/nav_mesh.h"
#include "navigation/nav_mesh_agent.h"
#include "physics/character_controller.h"
#include "physics/physics.h"

namespace {
using namespace engine;

constexpr float kSpeed = 3.5f, kReach = 1.5f, kWander = 15, kRaise = 0.5f, kCorner = 0.3f, kFloorHalf = 50;
constexpr int kWarmup = 120, kMeasured = 600;
// Raised as much as the ray starts, so the ray of an agent standing at height 0 runs level.
const Vec3 kPlayer{0, kRaise, 0};

// Bullet allocates through its own hook: count it with the heap.
std::atomic<uint64_t> g_bulletAllocs{0};
// aligned_alloc wants a size that is a multiple of the alignment, so the size is rounded up: 20
// bytes at alignment 16 become (20 + 15) / 16 * 16 = 32.
void* CountedAligned(size_t size, int alignment) {
  g_bulletAllocs.fetch_add(1, std::memory_order_relaxed);
  return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}
// A static initialiser installs the hook before main, ahead of the engines the benchmarks create.
// Blocks from CountedAligned come from aligned_alloc, so std::free is the matching release.
const bool g_hooks = [] {
  btAlignedAllocSetCustomAligned(CountedAligned, std::free);
  return true;
}();
// A running total since program start; callers take the difference of two readings.
uint64_t Allocations() { return bench::AllocationCount() + g_bulletAllocs.load(std::memory_order_relaxed); }

struct Layout {
  std::vector<Vec2> obstacles, spawns;
};

// Reads the file once, on first use, and keeps it for later runs. Kind "O" is an obstacle and any
// other kind a spawn. The y of each Vec2 holds the world z.
const Layout& PeerLayout() {
  static Layout l = [] {
    Layout out;
    std::ifstream in(GLOAM_PEER_LAYOUT);
    std::string kind;
    float x, z;
    while (in >> kind >> x >> z) (kind == "O" ? out.obstacles : out.spawns).push_back({x, z});
    // A wrong layout would make the comparison meaningless, so the program aborts unless there are
    // exactly 200 boxes and at least one spawn.
    if (out.obstacles.size() != 200 || out.spawns.empty()) {
      std::fprintf(stderr, "peer layout missing or short: %s\n", GLOAM_PEER_LAYOUT);
      std::abort();
    }
    return out;
  }();
  return l;
}

// Both variants share floor, boxes and spawns and differ only in the agents' components. Heights
// are chosen so that things stand at 0: the floor is centred at -0.5 and 1 thick, a box is centred
// at 1 and 2 high, a capsule is centred at 0.9 and 1.8 high. n must not exceed the number of
// spawns; RunPeer checks this first.
std::string SceneYaml(int n, bool gameWay) {
  const Layout& l = PeerLayout();
  std::ostringstream y;
  y << "navmesh: {agentRadius: 0.35, agentHeight: 1.8, stepHeight: 0.4, maxSlope: 45, cellSize: 0.25, "
       "cellHeight: 0.2, maxAgents: "
    << std::max(n, 16) << "}\nobjects:\n";
  y << "  - {name: Floor, static: true, layer: Static, position: [0, -0.5, 0], components: {BoxCollider: {size: [100, "
       "1, 100]}}}\n";
  for (size_t i = 0; i < l.obstacles.size(); ++i)
    y << "  - {name: Box" << i << ", static: true, layer: Static, position: [" << l.obstacles[i].x << ", 1, "
      << l.obstacles[i].y << "], components: {BoxCollider: {size: [1, 2, 1]}}}\n";
  for (int i = 0; i < n; ++i) {
    y << "  - {name: A" << i << ", layer: Agents, position: [" << l.spawns[i].x << ", 0, " << l.spawns[i].y << "], ";
    if (gameWay)
      y << "components: {NavMeshAgent: {speed: 3.5, acceleration: 20, radius: 0.35, height: 1.8}, "
           "CapsuleCollider: {center: [0, 0.9, 0], radius: 0.35, height: 1.8}}}\n";
    else
      y << "components: {CharacterController: {center: [0, 0.9, 0], radius: 0.35, height: 1.8, stepOffset: 0}}}\n";
  }
  return y.str();
}

// Grow only while PeerCrowd::measuring is set, so the warm-up frames leave them at zero.
struct Counters {
  uint64_t rays = 0, hits = 0, queries = 0, empty = 0, moves = 0;
  double workSeconds = 0;
};

// The peer's loop over all agents, once per frame: ray, then a new path on arrival, then a move.
class PeerCrowd : public Component {
  GLOAM_COMPONENT(PeerCrowd, Component)
 public:
  static void Describe(Schema<PeerCrowd>&) {}

  // Exactly one of body and nav is set, depending on the scene variant, and OnUpdate picks its
  // branch by body. The pointers are borrowed from scene objects, which must outlive the run.
  struct Agent {
    Transform* t;
    CharacterController* body;  // the same work
    NavMeshAgent* nav;          // the game's way
    std::vector<Vec3> path;
    size_t next = 0;
    Vec3 target;
  };
  std::vector<Agent> agents;
  std::vector<Vec3> scratch;
  // The fixed seed repeats the same sequence of draws in each run.
  std::mt19937 rng{34567};
  LayerMask mask;
  bool measuring = false;
  Counters c;

  // Keeps the top 24 bits, which a float holds exactly, and scales by 1 / 2^24. The result lies in
  // [0, 1): the largest draw, 16777215, stays just below 1.
  float Uniform() { return static_cast<float>(rng() >> 8) * (1.0f / 16777216.0f); }
  Vec3 RandomTarget(const Vec3& p) {
    // The square root spreads points evenly over the disc's area: a draw of 0.25 gives r = 7.5, so
    // a quarter of the points fall within half the radius. The clamp then keeps targets half a
    // unit inside the floor's edge, between -49.5 and 49.5.
    const float angle = Uniform() * 2 * kPi, r = kWander * std::sqrt(Uniform());
    return {Clamp(p.x + std::cos(angle) * r, -kFloorHalf + 0.5f, kFloorHalf - 0.5f), 0,
            Clamp(p.z + std::sin(angle) * r, -kFloorHalf + 0.5f, kFloorHalf - 0.5f)};
  }

  void OnUpdate() override {
    const auto t0 = std::chrono::steady_clock::now();
    const float step = kSpeed * Time::delta();
    for (Agent& a : agents) {
      const Vec3 pos = a.t->position();
      RaycastHit hit;
      const Vec3 from = pos + Vec3(0, kRaise, 0);
      // The direction is not normalised; the separate length argument ends the ray at the player
      // point.
      const bool seen = Physics::Raycast(from, kPlayer - from, hit, glm::length(kPlayer - from), mask);
      const float dx = a.target.x - pos.x, dz = a.target.z - pos.z;
      if (a.body) {
        // Paths start empty, so every agent asks for one on the first frame, within the warm-up.
        // An empty answer leads to another try with a new random target on the next frame.
        if (a.next >= a.path.size() || dx * dx + dz * dz < kReach * kReach) {
          NavMesh::CalculatePath(pos, RandomTarget(pos), scratch);
          // Copying into the agent's own vector reuses its capacity, so a new path allocates only
          // when it outgrows the reserved 64 points.
          a.path.assign(scratch.begin(), scratch.end());
          a.next = 0;
          // Arrival is measured against the path's real end, which may differ from the requested
          // point.
          if (!a.path.empty()) a.target = a.path.back();
          // The flag adds as 0 or 1, which spares a branch around each counter.
          c.queries += measuring;
          c.empty += measuring && a.path.empty();
        }
        // Passes over corners closer than 0.3 on the ground plane, then moves once towards the
        // first one farther off. An offset of (0.2, 0.2) gives 0.08, below 0.09, and is skipped.
        // If no corner is left, the agent stands still this frame and asks for a path on the next.
        while (a.next < a.path.size()) {
          const Vec3 w = a.path[a.next];
          const float ox = w.x - pos.x, oz = w.z - pos.z;
          if (ox * ox + oz * oz < kCorner * kCorner) {
            ++a.next;
            continue;
          }
          // The corner is at least 0.3 away here, so the vector to normalise is never zero. At 60
          // frames a second a step is about 0.058, too short to jump past the corner radius.
          a.body->Move(Normalize(Vec3(ox, 0, oz)) * step);
          c.moves += measuring;
          break;
        }
      } else if ((!a.nav->hasPath() && !a.nav->pathPending()) || dx * dx + dz * dz < kReach * kReach) {
        const bool ok = a.nav->SetDestination(RandomTarget(pos));
        // A refused destination sets the target to the agent's own position, so the arrival test
        // holds on the next frame unless it has moved 1.5 or more, and a new target is drawn.
        a.target = ok ? a.nav->destination() : pos;
        c.queries += measuring;
        c.empty += measuring && !ok;
      }
      c.rays += measuring;
      c.hits += measuring && seen;
    }
    // Covers this loop only. In the game's way the agents are moved outside it, so their walking
    // shows in the frame time and not here.
    if (measuring) c.workSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
};
GLOAM_REGISTER(PeerCrowd)

void RunPeer(benchmark::State& state, bool gameWay) {
  const int n = static_cast<int>(state.range(0));
  if (n > static_cast<int>(PeerLayout().spawns.size())) return state.SkipWithError("more agents than spawns");
  Log::SetTerminalEnabled(false);
  // The layer names must exist before the scene text and GetMask below refer to them.
  Layers::Set(8, "Static");
  Layers::Set(9, "Agents");
  Engine e;
  std::vector<ContentError> errors;
  auto scene = BuildSceneFromText(SceneYaml(n, gameWay), "peer.yaml", errors);
  if (!scene) {
    for (auto& err : errors) std::fprintf(stderr, "%s\n", err.ToString().c_str());
    return state.SkipWithError("scene did not build");
  }
  e.ActivateScene(std::move(scene));
  SceneObject* driver = e.CreateObject("Driver");
  auto* crowd = driver->Add<PeerCrowd>();
  crowd->mask = Layers::GetMask({"Static", "Agents"});
  crowd->agents.reserve(n);
  for (int i = 0; i < n; ++i) {
    SceneObject* o = e.FindObject("/A" + std::to_string(i));
    // The target starts at the agent's own position, so the distance test counts as arrival and
    // the first update picks a real one.
    crowd->agents.push_back({&o->transform(), o->Get<CharacterController>(), o->Get<NavMeshAgent>(), {}, 0,
                             o->transform().position()});
    crowd->agents.back().path.reserve(64);
  }
  crowd->scratch.reserve(64);
  const float dt = 1.0f / 60;
  for (int i = 0; i < kWarmup; ++i) e.Frame(dt);
  crowd->measuring = true;
  std::vector<double> frames;
  // Reserved before the allocation count is read, so storing the frame times adds nothing to the
  // measured allocations.
  frames.reserve(kMeasured);
  const uint64_t allocsBefore = Allocations();
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    e.Frame(dt);
    frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  const double allocs = static_cast<double>(Allocations() - allocsBefore);
  std::sort(frames.begin(), frames.end());
  const Counters& c = crowd->c;
  // At least 1, to avoid dividing by zero when no frame was measured.
  const double count = std::max<size_t>(1, frames.size());
  // Needs the sorted order; with 600 frames it takes index 300, the upper of the two middle
  // values.
  state.counters["median_ms"] = frames.empty() ? 0 : frames[frames.size() / 2];
  state.counters["work_ms"] = c.workSeconds * 1000 / count;
  // This and the next four counters are totals over the measured frames, not averages: 1000 agents
  // over 600 frames cast 600,000 rays.
  state.counters["path_queries"] = static_cast<double>(c.queries);
  state.counters["empty_paths"] = static_cast<double>(c.empty);
  state.counters["rays"] = static_cast<double>(c.rays);
  state.counters["ray_hits"] = static_cast<double>(c.hits);
  state.counters["moves"] = static_cast<double>(c.moves);
  state.counters["allocs/frame"] = allocs / count;
}

void BM_PeerSameWork(benchmark::State& state) { RunPeer(state, false); }
void BM_PeerGameWay(benchmark::State& state) { RunPeer(state, true); }

void Sizes(benchmark::internal::Benchmark* b) {
  for (int n : {100, 300, 1000, 3000}) b->Arg(n);
  // The fixed iteration count fits the space reserved for frame times and keeps the totals
  // comparable between runs.
  b->Iterations(kMeasured)->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_PeerSameWork)->Apply(Sizes);
BENCHMARK(BM_PeerGameWay)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
