// The navmesh bake: static triangles in, a tiled Detour navmesh out (Recast behind it). Pure
// computation, safe on the loader's worker thread.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "content/schema.h"
#include "core/math.h"
#include "geometry/primitives.h"

class dtNavMesh;

namespace engine {

// Agent and voxel settings, the scene file's `navmesh:` section.
struct NavMeshSettings {
  float agentRadius = 0.5f;
  float agentHeight = 2;
  float maxSlope = 45;
  float stepHeight = 0.4f;
  float cellSize = 0;
  float cellHeight = 0;
  int tileSize = 64;
  int maxAgents = 128;
  static void Describe(Schema<NavMeshSettings>& s);
};

// Obstacle volumes get areas from here up (one each, cycling), so neighbouring obstacles keep
// apart; their polygons walk as the default area.
inline constexpr int kFirstObstacleArea = 32;
inline constexpr int kObstacleAreas = 31;
// The polygon flag of a shut obstacle; every query leaves such polygons out.
inline constexpr unsigned short kClosedPolyFlag = 0x8000;

// Triangles in world space, and the volumes of obstacles to mark as areas of their own.
struct NavGeometry {
  struct Volume {
    float corners[12];  // x, y, z of the footprint's four corners, in order
    float minY, maxY;
    unsigned char area;
  };
  std::vector<float> vertices;  // x, y, z
  std::vector<int> triangles;   // three indices each
  std::vector<Volume> volumes;
  void Add(const TriangleMesh& mesh, const Mat4& toWorld);
  void AddBox(const Vec3& size, const Mat4& toWorld);
  // The unit cube (centred on the origin) under `box`, marked at the bake.
  void AddVolume(const Mat4& box);
  int triangleCount() const { return static_cast<int>(triangles.size() / 3); }
};

// A baked navmesh; owns the Detour mesh.
struct NavMeshData {
  NavMeshData() = default;
  NavMeshData(const NavMeshData&) = delete;
  NavMeshData& operator=(const NavMeshData&) = delete;
  ~NavMeshData();
  dtNavMesh* mesh = nullptr;
  NavMeshSettings settings;
  int tiles = 0;
  int polygons = 0;
};

// Geometry past this distance from the origin is refused: floats there are too coarse for cells.
inline constexpr float kMaxNavCoordinate = 100000;

// Null with `error` set when nothing walkable comes out (or the input is empty); `refused` tells
// settings or geometry beyond what a navmesh can hold (a content error) from an empty result.
std::shared_ptr<NavMeshData> BakeNavMesh(const NavGeometry& geometry, const NavMeshSettings& settings,
                                         std::string& error, bool* refused = nullptr);

}  // namespace engine
