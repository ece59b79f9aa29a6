// One tile of the navmesh bake: rasterise the triangles that reach it, filter, erode by the agent
// radius, mark obstacle volumes, partition, trace contours, build polygons and height detail, and
// pack the tile for Detour. Safe on any thread: it reads the plan and writes only its result.
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "navigation/nav_mesh_bake_plan.h"

namespace engine {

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

BakedTile BuildTile(const BakePlan& plan, const NavGeometry& geo, int tx, int ty, rcContext& ctx,
                    std::vector<int>& tileTris, std::vector<unsigned char>& areas) {
  const float cs = plan.cfg.cs, ch = plan.cfg.ch, tcs = plan.cfg.tileSize * cs;
  rcConfig tc = plan.cfg;
  tc.bmin[0] = plan.bmin[0] + tx * tcs - plan.cfg.borderSize * cs;
  tc.bmin[1] = plan.bmin[1];
  tc.bmin[2] = plan.bmin[2] + ty * tcs - plan.cfg.borderSize * cs;
  tc.bmax[0] = plan.bmin[0] + (tx + 1) * tcs + plan.cfg.borderSize * cs;
  tc.bmax[1] = plan.bmax[1];
  tc.bmax[2] = plan.bmin[2] + (ty + 1) * tcs + plan.cfg.borderSize * cs;

  tileTris.clear();
  for (int i = 0; i < geo.triangleCount(); ++i) {
    const float* b = &plan.triBounds[i * 4];
    if (b[2] < tc.bmin[0] || b[0] > tc.bmax[0] || b[3] < tc.bmin[2] || b[1] > tc.bmax[2]) continue;
    tileTris.insert(tileTris.end(), {geo.triangles[i * 3], geo.triangles[i * 3 + 1], geo.triangles[i * 3 + 2]});
  }
  const int n = static_cast<int>(tileTris.size() / 3);
  if (n == 0) return {};

  TileBuild t;
  t.hf = rcAllocHeightfield();
  if (!t.hf || !rcCreateHeightfield(&ctx, *t.hf, tc.width, tc.height, tc.bmin, tc.bmax, cs, ch)) return {};
  areas.assign(n, 0);
  MarkWalkable(plan.settings.maxSlope, geo.vertices.data(), tileTris.data(), n, areas.data());
  if (!rcRasterizeTriangles(&ctx, geo.vertices.data(), static_cast<int>(geo.vertices.size() / 3), tileTris.data(), areas.data(), n, *t.hf,
                            tc.walkableClimb))
    return {};
  rcFilterLowHangingWalkableObstacles(&ctx, tc.walkableClimb, *t.hf);
  rcFilterLedgeSpans(&ctx, tc.walkableHeight, tc.walkableClimb, *t.hf);
  rcFilterWalkableLowHeightSpans(&ctx, tc.walkableHeight, *t.hf);
  t.chf = rcAllocCompactHeightfield();
  if (!t.chf || !rcBuildCompactHeightfield(&ctx, tc.walkableHeight, tc.walkableClimb, *t.hf, *t.chf)) return {};
  if (!rcErodeWalkableArea(&ctx, tc.walkableRadius, *t.chf)) return {};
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
    return {};
  t.cset = rcAllocContourSet();
  if (!t.cset || !rcBuildContours(&ctx, *t.chf, tc.maxSimplificationError, tc.maxEdgeLen, *t.cset)) return {};
  if (t.cset->nconts == 0) return {};
  t.pmesh = rcAllocPolyMesh();
  if (!t.pmesh || !rcBuildPolyMesh(&ctx, *t.cset, tc.maxVertsPerPoly, *t.pmesh)) return {};
  t.dmesh = rcAllocPolyMeshDetail();
  if (!t.dmesh ||
      !rcBuildPolyMeshDetail(&ctx, *t.pmesh, *t.chf, tc.detailSampleDist, tc.detailSampleMaxError, *t.dmesh))
    return {};
  if (t.pmesh->npolys == 0) return {};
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
  p.walkableHeight = plan.settings.agentHeight;
  p.walkableRadius = plan.settings.agentRadius;
  p.walkableClimb = plan.settings.stepHeight;
  p.tileX = tx;
  p.tileY = ty;
  p.tileLayer = 0;
  rcVcopy(p.bmin, t.pmesh->bmin);
  rcVcopy(p.bmax, t.pmesh->bmax);
  p.cs = cs;
  p.ch = ch;
  p.buildBvTree = true;
  BakedTile o;
  if (!dtCreateNavMeshData(&p, &o.navData, &o.navSize)) return {};
  o.polys = t.pmesh->npolys;
  return o;
}

}  // namespace engine
