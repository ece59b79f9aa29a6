// The navmesh bake's plan, between its checks and its tile work: the voxel configuration, the
// extent in tiles and the Detour parameters worked out once from the settings and the geometry.
// Private to the navigation facility.
#pragma once
#include <Recast.h>
#include <DetourNavMesh.h>

#include <string>
#include <vector>

#include "navigation/nav_mesh_bake.h"

namespace engine {

struct BakePlan {
  NavMeshSettings settings;
  rcConfig cfg;  // per tile; bounds filled in by the tile
  float bmin[3], bmax[3];
  int tilesX = 0, tilesZ = 0;
  dtNavMeshParams params;
  std::vector<float> triBounds;  // per triangle: x0, z0, x1, z1, to find each tile's triangles
};

// Checks the settings and geometry against what a navmesh can hold and plans the bake; the
// refusal (a content error) when they are beyond it, empty when the plan is made.
std::string PlanBake(const NavGeometry& geometry, const NavMeshSettings& settings, BakePlan& plan);

struct BakedTile {
  unsigned char* navData = nullptr;  // Detour's, freed by the navmesh it is added to
  int navSize = 0;
  int polys = 0;
};

// Tile (tx, ty) of the plan; empty when nothing walkable lies there. `tileTris` and `areas` are
// scratch a worker reuses from tile to tile.
BakedTile BuildTile(const BakePlan& plan, const NavGeometry& geometry, int tx, int ty, rcContext& ctx,
                    std::vector<int>& tileTris, std::vector<unsigned char>& areas);

}  // namespace engine
