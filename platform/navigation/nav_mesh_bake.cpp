// Tiled Recast bake into one Detour navmesh.
#include "navigation/nav_mesh_bake.h"

#include "navigation/nav_mesh_bake_plan.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

// The bake's checks and plan, then the tiles (nav_mesh_tile.cpp) on a few threads, added to one
// Detour navmesh in their order.
namespace engine {

void NavMeshSettings::Describe(Schema<NavMeshSettings>& s) {
  // Recast keeps heights and radii in voxel counts of 8 to 16 bits and the crowd sizes its pools
  // from the agent count: the limits keep every setting to what those can hold.
  s.field("agentRadius", &NavMeshSettings::agentRadius)
      .doc("walkable areas keep this far from walls")
      .unit("units").min(0.01).max(50);
  s.field("agentHeight", &NavMeshSettings::agentHeight)
      .doc("gaps lower than this are not walkable")
      .unit("units").min(0.1).max(100);
  // Past 89 the walls themselves would count as floor.
  s.field("maxSlope", &NavMeshSettings::maxSlope)
      .doc("steepest walkable slope")
      .unit("degrees")
      .min(0)
      .max(89);
  s.field("stepHeight", &NavMeshSettings::stepHeight)
      .doc("tallest ledge an agent steps up")
      .unit("units").min(0).max(100);
  s.field("cellSize", &NavMeshSettings::cellSize)
      .doc("voxel size across; 0 picks agentRadius / 2")
      .unit("units").min(0.01).max(10).orZero();
  s.field("cellHeight", &NavMeshSettings::cellHeight)
      .doc("voxel size upwards; 0 picks half the cell size")
      .unit("units").min(0.005).max(10).orZero();
  s.field("tileSize", &NavMeshSettings::tileSize).doc("tile edge").unit("cells").min(16).max(256);
  s.field("maxAgents", &NavMeshSettings::maxAgents)
      .doc("agents the crowd holds before it grows")
      .min(1)
      .max(4096);
}

void NavGeometry::Add(const TriangleMesh& mesh, const Mat4& m) {
  const int base = static_cast<int>(vertices.size() / 3);
  for (const Vec3& v : mesh.vertices) {
    const Vec3 w = Vec3(m * Vec4(v, 1));
    vertices.insert(vertices.end(), {w.x, w.y, w.z});
  }
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
    triangles.insert(triangles.end(), {base + mesh.indices[i], base + mesh.indices[i + 1], base + mesh.indices[i + 2]});
}

void NavGeometry::AddBox(const Vec3& size, const Mat4& m) {
  Add(*PrimitiveMesh("cube"), m * glm::scale(Mat4(1), size));
}

void NavGeometry::AddVolume(const Mat4& box) {
  Volume v{};
  v.minY = 1e30f, v.maxY = -1e30f;
  // The footprint is the bottom face; boxes on a slant still mark their whole height.
  const Vec2 foot[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
  for (int i = 0; i < 4; ++i) {
    const Vec3 bottom = Vec3(box * Vec4(foot[i].x, -0.5f, foot[i].y, 1));
    const Vec3 top = Vec3(box * Vec4(foot[i].x, 0.5f, foot[i].y, 1));
    v.corners[i * 3] = bottom.x, v.corners[i * 3 + 1] = bottom.y, v.corners[i * 3 + 2] = bottom.z;
    v.minY = std::min({v.minY, bottom.y, top.y});
    v.maxY = std::max({v.maxY, bottom.y, top.y});
  }
  // Recast wants the footprint counter-clockwise seen from above.
  const float cross = (v.corners[3] - v.corners[0]) * (v.corners[8] - v.corners[2]) -
                      (v.corners[5] - v.corners[2]) * (v.corners[6] - v.corners[0]);
  if (cross > 0) {
    std::swap(v.corners[3], v.corners[9]), std::swap(v.corners[4], v.corners[10]), std::swap(v.corners[5], v.corners[11]);
  }
  v.area = static_cast<unsigned char>(kFirstObstacleArea + volumes.size() % kObstacleAreas);
  volumes.push_back(v);
}

NavMeshData::~NavMeshData() { dtFreeNavMesh(mesh); }


std::string PlanBake(const NavGeometry& geo, const NavMeshSettings& s, BakePlan& plan) {
  // Settings from content were checked as they were read; these may come from code.
  if (std::string why = FirstOutOfLimits(RecordSchemaOf<NavMeshSettings>(), &s); !why.empty()) return why;
  for (float v : geo.vertices)
    if (!(std::abs(v) <= kMaxNavCoordinate))
      return "static geometry reaches past " + std::to_string(static_cast<int>(kMaxNavCoordinate)) +
             " units from the origin; keep the level within that";
  // Half the radius across: the edges keep within a tenth of a unit for the usual radius, and a
  // level-sized floor bakes in about a tenth of a second.
  const float cs = s.cellSize > 0 ? s.cellSize : Clamp(s.agentRadius / 2, 0.05f, 0.5f);
  const float ch = s.cellHeight > 0 ? s.cellHeight : cs * 0.5f;
  // Each tile carries a border of the radius in cells: a wide one makes every tile vast, and the
  // erosion measures distances in 8 bits anyway.
  if (std::ceil(s.agentRadius / cs) > 127) return "agentRadius spans too many cells; raise cellSize";

  plan.settings = s;
  rcCalcBounds(geo.vertices.data(), static_cast<int>(geo.vertices.size() / 3), plan.bmin, plan.bmax);
  rcConfig& cfg = plan.cfg;
  std::memset(&cfg, 0, sizeof(cfg));
  cfg.cs = cs;
  cfg.ch = ch;
  cfg.walkableSlopeAngle = s.maxSlope;
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.stepHeight / ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cs));
  cfg.maxEdgeLen = static_cast<int>(12 / cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  cfg.tileSize = s.tileSize;
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;
  cfg.detailSampleDist = cs * 6;
  cfg.detailSampleMaxError = ch;

  // Sizes in cells and tiles, counted wide enough that no extent can wrap them.
  const double cellsX = std::ceil((static_cast<double>(plan.bmax[0]) - plan.bmin[0]) / cs) + 1;
  const double cellsZ = std::ceil((static_cast<double>(plan.bmax[2]) - plan.bmin[2]) / cs) + 1;
  const double tilesX = std::ceil(cellsX / cfg.tileSize), tilesZ = std::ceil(cellsZ / cfg.tileSize);
  // Tile and polygon ids share the 22 bits a 32-bit reference leaves beside its salt.
  constexpr double kMaxTiles = 1 << 14;
  if (tilesX * tilesZ > kMaxTiles) {
    char count[32];
    std::snprintf(count, sizeof count, "%.3g", tilesX * tilesZ);
    return std::string("the level is too large for the navmesh (") + count +
           " tiles, at most 16384); raise cellSize or tileSize";
  }
  plan.tilesX = static_cast<int>(tilesX), plan.tilesZ = static_cast<int>(tilesZ);
  int tileBits = 0;
  while ((1 << tileBits) < plan.tilesX * plan.tilesZ) ++tileBits;
  std::memset(&plan.params, 0, sizeof(plan.params));
  rcVcopy(plan.params.orig, plan.bmin);
  plan.params.tileWidth = plan.params.tileHeight = cfg.tileSize * cs;
  plan.params.maxTiles = 1 << tileBits;
  plan.params.maxPolys = 1 << (22 - tileBits);

  const int ntris = geo.triangleCount();
  plan.triBounds.resize(static_cast<size_t>(ntris) * 4);
  for (int i = 0; i < ntris; ++i) {
    float x0 = 1e30f, z0 = 1e30f, x1 = -1e30f, z1 = -1e30f;
    for (int k = 0; k < 3; ++k) {
      const float* v = &geo.vertices[geo.triangles[i * 3 + k] * 3];
      x0 = std::min(x0, v[0]), x1 = std::max(x1, v[0]);
      z0 = std::min(z0, v[2]), z1 = std::max(z1, v[2]);
    }
    float* b = &plan.triBounds[i * 4];
    b[0] = x0, b[1] = z0, b[2] = x1, b[3] = z1;
  }
  return {};
}

std::shared_ptr<NavMeshData> BakeNavMesh(const NavGeometry& geo, const NavMeshSettings& s, std::string& error,
                                         bool* refused) {
  if (geo.triangles.empty()) {
    error = "no static geometry to bake a navmesh from";
    return nullptr;
  }
  BakePlan plan;
  if (std::string why = PlanBake(geo, s, plan); !why.empty()) {
    error = std::move(why);
    if (refused) *refused = true;
    return nullptr;
  }
  auto data = std::make_shared<NavMeshData>();
  data->settings = s;
  data->mesh = dtAllocNavMesh();
  if (!data->mesh || dtStatusFailed(data->mesh->init(&plan.params))) {
    error = "could not set up the navmesh";
    return nullptr;
  }

  // Tiles are built apart on a few threads (the bake runs while the scene is built, on the main
  // thread) and added in their order, so the navmesh is the same however many threads ran.
  const int tw = plan.tilesX, count = plan.tilesX * plan.tilesZ;
  std::vector<BakedTile> out(static_cast<size_t>(count));
  std::atomic<int> next{0};
  auto worker = [&] {
    rcContext ctx(false);
    std::vector<int> tileTris;
    std::vector<unsigned char> areas;
    for (int i; (i = next.fetch_add(1)) < count;) out[i] = BuildTile(plan, geo, i % tw, i / tw, ctx, tileTris, areas);
  };
  const int helpers = std::min(count, std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 4)) - 1;
  std::vector<std::thread> threads;
  for (int i = 0; i < helpers; ++i) threads.emplace_back(worker);
  worker();
  for (auto& t : threads) t.join();
  for (BakedTile& o : out) {
    if (!o.navData) continue;
    if (dtStatusFailed(data->mesh->addTile(o.navData, o.navSize, DT_TILE_FREE_DATA, 0, nullptr))) {
      dtFree(o.navData);
      continue;
    }
    ++data->tiles;
    data->polygons += o.polys;
  }
  if (data->polygons == 0) {
    error = "the static geometry has no walkable surface for the agent settings";
    return nullptr;
  }
  return data;
}

}  // namespace engine
