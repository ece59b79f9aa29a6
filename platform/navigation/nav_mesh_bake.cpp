// Tiled Recast bake into one Detour navmesh.
#include "navigation/nav_mesh_bake.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

// Per tile: rasterise the triangles that reach it, filter, erode by the agent radius, partition
// (layers), trace contours, build polygons and height detail, and add the tile to the navmesh.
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

namespace {

// Walkable by the slope of the face alone, whichever way it winds: meshes from content and
// mirrored objects wind both ways, and a solid's underside is covered by its top in the same
// voxel column anyway.
void MarkWalkable(float slopeDegrees, const float* verts, const int* tris, int ntris, unsigned char* areas) {
  const float cosLimit = std::cos(slopeDegrees * kDeg2Rad);
  for (int i = 0; i < ntris; ++i) {
    const float* a = &verts[tris[i * 3] * 3];
    const float* b = &verts[tris[i * 3 + 1] * 3];
    const float* c = &verts[tris[i * 3 + 2] * 3];
    const Vec3 n = glm::cross(Vec3(b[0] - a[0], b[1] - a[1], b[2] - a[2]), Vec3(c[0] - a[0], c[1] - a[1], c[2] - a[2]));
    const float len = glm::length(n);
    areas[i] = len > 0 && std::abs(n.y) / len >= cosLimit ? RC_WALKABLE_AREA : RC_NULL_AREA;
  }
}

// Cells: specks only.
constexpr int kMinObstacleRegion = 4;

struct TileBuild {
  rcHeightfield* hf = nullptr;
  rcCompactHeightfield* chf = nullptr;
  rcContourSet* cset = nullptr;
  rcPolyMesh* pmesh = nullptr;
  rcPolyMeshDetail* dmesh = nullptr;
  ~TileBuild() {
    rcFreeHeightField(hf);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
  }
};

}  // namespace

std::shared_ptr<NavMeshData> BakeNavMesh(const NavGeometry& geo, const NavMeshSettings& s, std::string& error,
                                         bool* refused) {
  auto refuse = [&](std::string why) {
    error = std::move(why);
    if (refused) *refused = true;
    return nullptr;
  };
  if (geo.triangles.empty()) {
    error = "no static geometry to bake a navmesh from";
    return nullptr;
  }
  // Settings from content were checked as they were read; these may come from code.
  if (std::string why = FirstOutOfLimits(RecordSchemaOf<NavMeshSettings>(), &s); !why.empty())
    return refuse(std::move(why));
  for (float v : geo.vertices)
    if (!(std::abs(v) <= kMaxNavCoordinate))
      return refuse("static geometry reaches past " + std::to_string(static_cast<int>(kMaxNavCoordinate)) +
                    " units from the origin; keep the level within that");
  // Half the radius across: the edges keep within a tenth of a unit for the usual radius, and a
  // level-sized floor bakes in about a tenth of a second.
  const float cs = s.cellSize > 0 ? s.cellSize : Clamp(s.agentRadius / 2, 0.05f, 0.5f);
  const float ch = s.cellHeight > 0 ? s.cellHeight : cs * 0.5f;

  const int nverts = static_cast<int>(geo.vertices.size() / 3);
  const int ntris = geo.triangleCount();
  float bmin[3], bmax[3];
  rcCalcBounds(geo.vertices.data(), nverts, bmin, bmax);

  // Each tile carries a border of the radius in cells: a wide one makes every tile vast, and the
  // erosion measures distances in 8 bits anyway.
  if (std::ceil(s.agentRadius / cs) > 127) return refuse("agentRadius spans too many cells; raise cellSize");

  rcConfig cfg;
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
  const double cellsX = std::ceil((static_cast<double>(bmax[0]) - bmin[0]) / cs) + 1;
  const double cellsZ = std::ceil((static_cast<double>(bmax[2]) - bmin[2]) / cs) + 1;
  const double tilesX = std::ceil(cellsX / cfg.tileSize), tilesZ = std::ceil(cellsZ / cfg.tileSize);
  // Tile and polygon ids share the 22 bits a 32-bit reference leaves beside its salt.
  constexpr double kMaxTiles = 1 << 14;
  if (tilesX * tilesZ > kMaxTiles) {
    char count[32];
    std::snprintf(count, sizeof count, "%.3g", tilesX * tilesZ);
    return refuse(std::string("the level is too large for the navmesh (") + count +
                  " tiles, at most 16384); raise cellSize or tileSize");
  }
  const float tcs = cfg.tileSize * cs;
  const int tw = static_cast<int>(tilesX), th = static_cast<int>(tilesZ);
  int tileBits = 0;
  while ((1 << tileBits) < tw * th) ++tileBits;
  dtNavMeshParams params;
  std::memset(&params, 0, sizeof(params));
  rcVcopy(params.orig, bmin);
  params.tileWidth = tcs;
  params.tileHeight = tcs;
  params.maxTiles = 1 << tileBits;
  params.maxPolys = 1 << (22 - tileBits);

  auto data = std::make_shared<NavMeshData>();
  data->settings = s;
  data->mesh = dtAllocNavMesh();
  if (!data->mesh || dtStatusFailed(data->mesh->init(&params))) {
    error = "could not set up the navmesh";
    return nullptr;
  }

  // Per-triangle bounds across, to find each tile's triangles quickly.
  std::vector<float> triBounds(static_cast<size_t>(ntris) * 4);
  for (int i = 0; i < ntris; ++i) {
    float x0 = 1e30f, z0 = 1e30f, x1 = -1e30f, z1 = -1e30f;
    for (int k = 0; k < 3; ++k) {
      const float* v = &geo.vertices[geo.triangles[i * 3 + k] * 3];
      x0 = std::min(x0, v[0]), x1 = std::max(x1, v[0]);
      z0 = std::min(z0, v[2]), z1 = std::max(z1, v[2]);
    }
    triBounds[i * 4] = x0, triBounds[i * 4 + 1] = z0, triBounds[i * 4 + 2] = x1, triBounds[i * 4 + 3] = z1;
  }

  // Tiles are built apart on a few threads (the bake runs while the scene is built, on the main
  // thread) and added in their order, so the navmesh is the same however many threads ran.
  struct TileOut {
    unsigned char* navData = nullptr;
    int navSize = 0;
    int polys = 0;
  };
  std::vector<TileOut> out(static_cast<size_t>(tw) * th);
  auto buildTile = [&](int tx, int ty, rcContext& ctx, std::vector<int>& tileTris, std::vector<unsigned char>& areas) {
    rcConfig tc = cfg;
    tc.bmin[0] = bmin[0] + tx * tcs - cfg.borderSize * cs;
    tc.bmin[1] = bmin[1];
    tc.bmin[2] = bmin[2] + ty * tcs - cfg.borderSize * cs;
    tc.bmax[0] = bmin[0] + (tx + 1) * tcs + cfg.borderSize * cs;
    tc.bmax[1] = bmax[1];
    tc.bmax[2] = bmin[2] + (ty + 1) * tcs + cfg.borderSize * cs;

    tileTris.clear();
    for (int i = 0; i < ntris; ++i) {
      const float* b = &triBounds[i * 4];
      if (b[2] < tc.bmin[0] || b[0] > tc.bmax[0] || b[3] < tc.bmin[2] || b[1] > tc.bmax[2]) continue;
      tileTris.insert(tileTris.end(), {geo.triangles[i * 3], geo.triangles[i * 3 + 1], geo.triangles[i * 3 + 2]});
    }
    const int n = static_cast<int>(tileTris.size() / 3);
    if (n == 0) return;

    TileBuild t;
    t.hf = rcAllocHeightfield();
    if (!t.hf || !rcCreateHeightfield(&ctx, *t.hf, tc.width, tc.height, tc.bmin, tc.bmax, cs, ch)) return;
    areas.assign(n, 0);
    MarkWalkable(s.maxSlope, geo.vertices.data(), tileTris.data(), n, areas.data());
    if (!rcRasterizeTriangles(&ctx, geo.vertices.data(), nverts, tileTris.data(), areas.data(), n, *t.hf,
                              tc.walkableClimb))
      return;
    rcFilterLowHangingWalkableObstacles(&ctx, tc.walkableClimb, *t.hf);
    rcFilterLedgeSpans(&ctx, tc.walkableHeight, tc.walkableClimb, *t.hf);
    rcFilterWalkableLowHeightSpans(&ctx, tc.walkableHeight, *t.hf);
    t.chf = rcAllocCompactHeightfield();
    if (!t.chf || !rcBuildCompactHeightfield(&ctx, tc.walkableHeight, tc.walkableClimb, *t.hf, *t.chf)) return;
    if (!rcErodeWalkableArea(&ctx, tc.walkableRadius, *t.chf)) return;
    bool marked = false;
    for (const NavGeometry::Volume& v : geo.volumes) {
      float lo = 1e30f, hi = -1e30f, l2 = 1e30f, h2 = -1e30f;
      for (int k = 0; k < 4; ++k)
        lo = std::min(lo, v.corners[k * 3]), hi = std::max(hi, v.corners[k * 3]),
        l2 = std::min(l2, v.corners[k * 3 + 2]), h2 = std::max(h2, v.corners[k * 3 + 2]);
      if (hi < tc.bmin[0] || lo > tc.bmax[0] || h2 < tc.bmin[2] || l2 > tc.bmax[2]) continue;
      rcMarkConvexPolyArea(&ctx, v.corners, 4, v.minY, v.maxY, v.area, *t.chf);
      marked = true;
    }
    // Layer partitioning: no distance field to build, and clean regions on tiles this size. It
    // joins areas into one region, though: tiles with obstacles partition by area, keeping the
    // small regions a narrow doorway makes (dropped, they would shut it for good).
    if (marked ? !rcBuildRegionsMonotone(&ctx, *t.chf, tc.borderSize, kMinObstacleRegion, tc.mergeRegionArea)
               : !rcBuildLayerRegions(&ctx, *t.chf, tc.borderSize, tc.minRegionArea))
      return;
    t.cset = rcAllocContourSet();
    if (!t.cset || !rcBuildContours(&ctx, *t.chf, tc.maxSimplificationError, tc.maxEdgeLen, *t.cset)) return;
    if (t.cset->nconts == 0) return;
    t.pmesh = rcAllocPolyMesh();
    if (!t.pmesh || !rcBuildPolyMesh(&ctx, *t.cset, tc.maxVertsPerPoly, *t.pmesh)) return;
    t.dmesh = rcAllocPolyMeshDetail();
    if (!t.dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *t.pmesh, *t.chf, tc.detailSampleDist, tc.detailSampleMaxError, *t.dmesh))
      return;
    if (t.pmesh->npolys == 0) return;
    for (int i = 0; i < t.pmesh->npolys; ++i) {
      if (t.pmesh->areas[i] == RC_WALKABLE_AREA) t.pmesh->areas[i] = 0;
      // One bit per area, for query masks; an obstacle's floor is the default area's.
      const int area = t.pmesh->areas[i] >= kFirstObstacleArea ? 0 : t.pmesh->areas[i];
      t.pmesh->flags[i] = static_cast<unsigned short>(1u << area);
    }
    dtNavMeshCreateParams p;
    std::memset(&p, 0, sizeof(p));
    p.verts = t.pmesh->verts;
    p.vertCount = t.pmesh->nverts;
    p.polys = t.pmesh->polys;
    p.polyAreas = t.pmesh->areas;
    p.polyFlags = t.pmesh->flags;
    p.polyCount = t.pmesh->npolys;
    p.nvp = t.pmesh->nvp;
    p.detailMeshes = t.dmesh->meshes;
    p.detailVerts = t.dmesh->verts;
    p.detailVertsCount = t.dmesh->nverts;
    p.detailTris = t.dmesh->tris;
    p.detailTriCount = t.dmesh->ntris;
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.stepHeight;
    p.tileX = tx;
    p.tileY = ty;
    p.tileLayer = 0;
    rcVcopy(p.bmin, t.pmesh->bmin);
    rcVcopy(p.bmax, t.pmesh->bmax);
    p.cs = cs;
    p.ch = ch;
    p.buildBvTree = true;
    TileOut& o = out[static_cast<size_t>(ty) * tw + tx];
    if (!dtCreateNavMeshData(&p, &o.navData, &o.navSize)) return;
    o.polys = t.pmesh->npolys;
  };
  std::atomic<int> next{0};
  auto worker = [&] {
    rcContext ctx(false);
    std::vector<int> tileTris;
    std::vector<unsigned char> areas;
    for (int i; (i = next.fetch_add(1)) < tw * th;) buildTile(i % tw, i / tw, ctx, tileTris, areas);
  };
  const int helpers = std::min(tw * th, std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 4)) - 1;
  std::vector<std::thread> threads;
  for (int i = 0; i < helpers; ++i) threads.emplace_back(worker);
  worker();
  for (auto& t : threads) t.join();
  for (TileOut& o : out) {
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
