// Physics and navigation at level scale: ray casts, a patrolling crowd with one ray per agent
// per frame (time and heap allocations per frame), the navmesh bake, and a pile of bodies
// spawned into one another (its load and longest frame).
#include <LinearMath/btAlignedAllocator.h>
#include <DetourAlloc.h>
#include <RecastAlloc.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <sstream>

#include "alloc_counter.h"
#include "content/loader.h"
#include "core/engine.h"
#include "core/log.h"
#include "core/random.h"
#include "navigation/nav_mesh.h"
#include "navigation/nav_mesh_agent.h"
#include "navigation/nav_mesh_bake.h"
#include "navigation/navigation_world.h"
#include "physics/character_controller.h"
#include "physics/physics.h"
#include "physics/physics_world.h"

namespace {

// Bullet, Recast and Detour allocate through their own hooks, not operator new: count those too,
// so the per-frame figures cover the libraries.
std::atomic<uint64_t> g_libAllocs{0};
// Size is rounded up because std::aligned_alloc expects a multiple of the alignment: 20 bytes at
// alignment 16 become (20 + 15) / 16 * 16 = 32. The result can go to std::free, which is what the
// hooks below pair it with.
void* CountedAligned(size_t size, int alignment) {
  g_libAllocs.fetch_add(1, std::memory_order_relaxed);
  return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}
void* CountedDt(size_t size, dtAllocHint) {
  g_libAllocs.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size);
}
void* CountedRc(size_t size, rcAllocHint) {
  g_libAllocs.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size);
}
// Runs during static initialization, before main, so the libraries' blocks are obtained and
// released through the same pair of functions. The bool exists only to give the lambda somewhere
// to run.
const bool g_hooks = [] {
  btAlignedAllocSetCustomAligned(CountedAligned, std::free);
  dtAllocSetCustom(CountedDt, std::free);
  rcAllocSetCustom(CountedRc, std::free);
  return true;
}();
// The two counts do not overlap: the hooks call malloc and aligned_alloc directly, so a library
// block never passes through operator new as well. Relaxed order is enough because only the totals
// matter.
uint64_t Allocations() { return bench::AllocationCount() + g_libAllocs.load(std::memory_order_relaxed); }

// A 100 x 100 floor with `obstacles` boxes scattered on it (static), as scene text.
std::string LevelYaml(int obstacles, int agents, bool navmesh) {
  // The fixed seed gives the same level for the same arguments. Every draw below comes from this
  // one sequence, so adding or removing one shifts all the later positions and sizes.
  engine::Random::Seed(7);
  std::ostringstream y;
  if (navmesh) y << "navmesh: {agentRadius: 0.4, agentHeight: 1.8, maxAgents: " << std::max(agents, 16) << "}\n";
  y << "objects:\n";
  y << "  - {name: Floor, static: true, position: [0, -0.5, 0], components: {BoxCollider: {size: [100, 1, 100]}}}\n";
  for (int i = 0; i < obstacles; ++i) {
    float x = engine::Random::Range(-48.0f, 48.0f), z = engine::Random::Range(-48.0f, 48.0f);
    // Boxes centred 5 to 11 units from the origin are pushed 6 units outward along x: one at (7,
    // 0) is 1 unit off the walk's radius of 8 and moves to (13, 0). No new draw is made, so the
    // sequence stays the same length.
    if (agents > 0 && std::abs(std::sqrt(x * x + z * z) - 8) < 3) x += x > 0 ? 6 : -6;  // keep the walk clear
    const float w = engine::Random::Range(0.5f, 4.0f), d = engine::Random::Range(0.5f, 4.0f);
    // The floor is 1 thick and centred at -0.5, so its top is y = 0; a box 3 high centred at 1.5
    // stands exactly on it.
    y << "  - {name: Block" << i << ", static: true, layer: Obstruction, position: [" << x << ", 1.5, " << z
      << "], rotation: [0, " << engine::Random::Range(0.0f, 90.0f) << ", 0], components: {BoxCollider: {size: [" << w
      << ", 3, " << d << "]}}}\n";
  }
  if (agents > 0) {
    // The player walks a circle through a ring of trigger zones (enter and exit every few frames).
    y << "  - {name: Player, tag: Player, position: [0, 1.2, 0], components: {CharacterController: {radius: 0.35, "
         "height: 1.8}}}\n";
    for (int i = 0; i < 12; ++i) {
      // Twelve zones, 30 degrees apart on the radius of 8, have centres about 4.1 units apart. At
      // 1.5 wide they leave gaps, so the walker exits one before it enters the next.
      const float a = i * engine::kPi / 6;
      y << "  - {name: Zone" << i << ", position: [" << 8 * std::cos(a) << ", 1, " << 8 * std::sin(a)
        << "], components: {BoxCollider: {isTrigger: true, size: [1.5, 2, 1.5]}}}\n";
    }
  }
  for (int i = 0; i < agents; ++i) {
    // Agents start at the floor's height, and the capsule's centre at 0.9 is half its height of
    // 1.8, which puts its lower end on the floor.
    const float x = engine::Random::Range(-45.0f, 45.0f), z = engine::Random::Range(-45.0f, 45.0f);
    y << "  - {name: Agent" << i << ", tag: Enemy, position: [" << x << ", 0, " << z
      << "], components: {NavMeshAgent: {speed: 3.5, radius: 0.4, height: 1.8}, "
         "CapsuleCollider: {isTrigger: true, center: [0, 0.9, 0], radius: 0.4, height: 1.8}}}\n";
  }
  return y.str();
}

struct Level {
  engine::Engine engine;
  explicit Level(const std::string& yaml) {
    engine::Log::SetTerminalEnabled(false);
    // The scene text refers to this layer by name, so the name is set before the text is read.
    engine::Layers::Set(8, "Obstruction");
    std::vector<engine::ContentError> errors;
    auto scene = engine::BuildSceneFromText(yaml, "bench.yaml", errors);
    // Without a scene there is nothing to measure, so the errors are printed and the whole program
    // ends.
    if (!scene) {
      for (auto& e : errors) std::fprintf(stderr, "%s\n", e.ToString().c_str());
      std::abort();
    }
    engine.ActivateScene(std::move(scene));
  }
};

void BM_RaycastLevel(benchmark::State& state) {
  Level level(LevelYaml(500, 0, false));
  // Seeded again so that the rays do not depend on how many draws the level text used up.
  engine::Random::Seed(3);
  // Rays are prepared ahead so the timed loop holds little but the casts. The count is a power of
  // two, which lets i & 1023 wrap around: cast 1025 uses ray 1 again.
  std::vector<engine::Vec3> origins(1024), dirs(1024);
  for (size_t i = 0; i < origins.size(); ++i) {
    origins[i] = {engine::Random::Range(-45.0f, 45.0f), 1.5f, engine::Random::Range(-45.0f, 45.0f)};
    const float a = engine::Random::Range(0.0f, 2 * engine::kPi);
    dirs[i] = {std::cos(a), engine::Random::Range(-0.2f, 0.2f), std::sin(a)};
  }
  const float length = state.range(0) ? static_cast<float>(state.range(0)) : engine::Physics::kInfinity;
  // No frame is run in this benchmark, so the transforms are synced explicitly before the first
  // cast.
  engine::Physics::SyncTransforms();
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    engine::RaycastHit hit;
    hits += engine::Physics::Raycast(origins[i & 1023], dirs[i & 1023], hit, length);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
  // By now i equals the number of casts, so 250 hits in 1000 casts read as 25. The max avoids a
  // division by zero.
  state.counters["hit%"] = 100.0 * hits / std::max<size_t>(1, i);
}
BENCHMARK(BM_RaycastLevel)->Arg(20)->Arg(0);  // 20 units; unlimited

// Walks to random points of the navmesh and casts one sight ray ahead each frame.
class Patrol : public engine::Component {
  GLOAM_COMPONENT(Patrol, engine::Component)
 public:
  static void Describe(engine::Schema<Patrol>&) {}
  // The pointer is used unchecked in OnUpdate, so this component belongs only on objects with a
  // NavMeshAgent; BM_CrowdPatrol tests for one before adding it.
  void OnStart() override { agent_ = Get<engine::NavMeshAgent>(); }
  void OnUpdate() override {
    if (!agent_->pathPending() && agent_->remainingDistance() <= 0.5f) {
      const engine::Vec3 p{engine::Random::Range(-48.0f, 48.0f), 0, engine::Random::Range(-48.0f, 48.0f)};
      engine::Vec3 onMesh;
      // When no mesh lies within 3 units of the random point, no destination is set and the next
      // frame's check decides whether to try another.
      if (engine::NavMesh::SamplePosition(p, 3, onMesh)) agent_->SetDestination(onMesh);
    }
    engine::RaycastHit hit;
    // The mask limits the ray to the boxes, the only objects the level text puts on Obstruction.
    // The other agents' trigger capsules are on no such layer.
    sighted_ += engine::Physics::Raycast(transform().position() + engine::Vec3(0, 1.5f, 0), transform().forward(), hit,
                                         15, engine::Layers::GetMask({"Obstruction"}));
  }
  engine::NavMeshAgent* agent_ = nullptr;
  int sighted_ = 0;
};
GLOAM_REGISTER(Patrol)

class Circle : public engine::Component {
  GLOAM_COMPONENT(Circle, engine::Component)
 public:
  static void Describe(engine::Schema<Circle>&) {}
  void OnStart() override { body_ = Get<engine::CharacterController>(); }
  void OnUpdate() override {
    const engine::Vec3 p = transform().position();
    const engine::Vec3 out = engine::Normalize(engine::Vec3(p.x, 0, p.z));
    const engine::Vec3 tangent{-out.z, 0, out.x};
    // A steady 4 units/s along the tangent plus a radial correction equal to the error: at radius
    // 9 it pulls inward at 1 unit/s, at 8 it vanishes. At the exact centre both directions are
    // zero and the body would never start.
    body_->SimpleMove(tangent * 4.0f + out * (8 - glm::length(engine::Vec2(p.x, p.z))));
  }
  void OnTriggerEnter(engine::Collider&) override { ++entries; }
  int entries = 0;
  engine::CharacterController* body_ = nullptr;
};
GLOAM_REGISTER(Circle)

void BM_CrowdPatrol(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Level level(LevelYaml(200, n, true));
  for (auto& o : level.engine.scene().objects())
    if (o->Get<engine::NavMeshAgent>()) o->Add<Patrol>();
  // The level text places the player at the origin, where Circle has no direction to walk, so it
  // is moved onto the ring first.
  level.engine.FindObject("/Player")->transform().SetPosition({8, 1.2f, 0});
  level.engine.FindObject("/Player")->Add<Circle>();
  const float dt = 1.0f / 60;
  // 300 frames at 1/60 are 5 simulated seconds, which keeps first paths and early buffer growth
  // out of the figures.
  for (int i = 0; i < 300; ++i) level.engine.Frame(dt);  // settle: every agent has a path
  Circle* walker = level.engine.FindObject("/Player")->Get<Circle>();
  const int entriesBefore = walker->entries;
  uint64_t allocs = 0, frames = 0;
  for (auto _ : state) {
    // Read on both sides of the frame alone, so allocations made by the benchmark loop itself are
    // left out.
    const uint64_t before = Allocations();
    level.engine.Frame(dt);
    allocs += Allocations() - before;
    ++frames;
  }
  state.counters["allocs/frame"] = static_cast<double>(allocs) / std::max<uint64_t>(1, frames);
  state.counters["agents"] = engine::NavigationWorld::Get()->agentCount();
  state.counters["zoneEntries"] = walker->entries - entriesBefore;  // while measured
  // A running total since the process started, read after the timed frames, not a per-frame
  // figure.
  state.counters["libAllocsAtLoad"] = static_cast<double>(g_libAllocs.load());  // the hooks do count
}
BENCHMARK(BM_CrowdPatrol)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_BakeFloorWithObstacles(benchmark::State& state) {
  engine::Random::Seed(11);
  engine::NavGeometry geo;
  geo.AddBox({100, 1, 100}, glm::translate(engine::Mat4(1), engine::Vec3(0, -0.5f, 0)));
  for (int i = 0; i < 200; ++i) {
    const engine::Vec3 at{engine::Random::Range(-48.0f, 48.0f), 1.5f, engine::Random::Range(-48.0f, 48.0f)};
    // The rotation is applied before the translation, so each box turns about its own centre and
    // not about the origin.
    geo.AddBox({engine::Random::Range(0.5f, 4.0f), 3, engine::Random::Range(0.5f, 4.0f)},
               glm::translate(engine::Mat4(1), at) * glm::mat4_cast(engine::Euler(0, engine::Random::Range(0.0f, 90.0f), 0)));
  }
  engine::NavMeshSettings settings;
  settings.agentRadius = 0.4f;
  settings.agentHeight = 1.8f;
  int polys = 0;
  for (auto _ : state) {
    std::string error;
    auto data = engine::BakeNavMesh(geo, settings, error);
    // A failed bake yields null and is reported as 0 polygons.
    polys = data ? data->polygons : 0;
    benchmark::DoNotOptimize(data);
  }
  state.counters["polygons"] = polys;
}
BENCHMARK(BM_BakeFloorWithObstacles)->Unit(benchmark::kMillisecond);

// N boxes with bodies spawned at one point, as a careless scene or a spawner gone wrong makes
// them: the load, and the longest and mean frame while the pile comes apart (5 s at 60 frames a
// second). One run each: the longest frame is the figure, not an average of many.
void BM_StackedBodies(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const int n = static_cast<int>(state.range(0));
  std::string yaml = "objects:\n";
  for (int i = 0; i < n; ++i)
    yaml += "  - {name: O" + std::to_string(i) + ", components: {BoxCollider: {}, Rigidbody: {}}}\n";
  for (auto _ : state) {
    const auto t0 = Clock::now();
    Level level(yaml);
    level.engine.Frame(1.0f / 60);
    const double load = std::chrono::duration<double>(Clock::now() - t0).count();
    double longest = 0, total = 0;
    constexpr int kFrames = 300;
    for (int f = 0; f < kFrames; ++f) {
      const auto a = Clock::now();
      level.engine.Frame(1.0f / 60);
      const double s = std::chrono::duration<double>(Clock::now() - a).count();
      longest = std::max(longest, s);
      total += s;
    }
    state.counters["load_s"] = load;
    state.counters["longest_ms"] = longest * 1e3;
    state.counters["mean_ms"] = total / kFrames * 1e3;
    // Still over the caps after 5 s: the pile comes apart slowly, but no frame stalls.
    state.counters["pairsLastStep"] = engine::PhysicsWorld::Get()->measuredPairCount();
    state.counters["deferredLastStep"] = engine::PhysicsWorld::Get()->deferredPairCount();
    state.counters["waitingSearches"] = engine::PhysicsWorld::Get()->waitingSearchCount();
  }
}
BENCHMARK(BM_StackedBodies)->Arg(500)->Arg(1000)->Arg(2000)->Arg(3000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
