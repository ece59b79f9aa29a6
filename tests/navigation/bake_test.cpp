// The bake from triangles and from scene files, and nearest-point queries.
#include <gtest/gtest.h>

#include "navigation/nav_mesh.h"
#include "navigation/nav_mesh_bake.h"
#include "navigation/navigation_world.h"
#include "support/test_world.h"

namespace engine::test {
namespace {

TEST(NavMeshBake, RefusesEmptyOrUnwalkableGeometry) {
  std::string error;
  EXPECT_EQ(BakeNavMesh(NavGeometry{}, NavMeshSettings{}, error), nullptr);
  EXPECT_FALSE(error.empty());
  NavGeometry wall;  // only a thin upright slab: nothing to stand on
  wall.AddBox({10, 4, 0.1f}, Mat4(1));
  // Cleared so that the message from the empty geometry cannot pass for one about the wall.
  error.clear();
  EXPECT_EQ(BakeNavMesh(wall, NavMeshSettings{}, error), nullptr);
  EXPECT_FALSE(error.empty());
}

TEST(NavMeshBake, TilesALargeFloor) {
  NavGeometry floor;
  floor.AddBox({100, 1, 100}, glm::translate(Mat4(1), Vec3(0, -0.5f, 0)));
  std::string error;
  auto data = BakeNavMesh(floor, NavMeshSettings{}, error);
  ASSERT_NE(data, nullptr) << error;
  EXPECT_GT(data->tiles, 4);
  EXPECT_GE(data->polygons, data->tiles);
}

// The settings' limits live in their schema: content past them is refused at the value, and
// settings built in code are refused by the bake itself instead of being bent into range.
TEST(NavMeshBake, SettingsOutsideTheirLimitsAreRefused) {
  // Each line lands third in the text, after navmesh: and agentHeight, hence the 3 in the
  // position. The column is that of the value: two spaces, the nine characters of tileSize: and
  // one more space put the 8 at column 13.
  struct Case {
    const char* line;
    const char* says;
  } cases[] = {
      {"  tileSize: 8", "test.yaml:3:13: navmesh.tileSize: 8 is below the minimum 16"},
      {"  maxSlope: 90", "test.yaml:3:13: navmesh.maxSlope: 90 is above the maximum 89"},
      {"  agentRadius: 0", "test.yaml:3:16: navmesh.agentRadius: 0 is below the minimum 0.01"},
      {"  cellSize: 0.001", "test.yaml:3:13: navmesh.cellSize: 0.001 is below the minimum 0.01 (or 0)"},
  };
  for (const Case& c : cases) {
    TestWorld w;
    EXPECT_FALSE(w.LoadYaml(std::string("navmesh:\n  agentHeight: 1.9\n") + c.line + "\nobjects: []\n"));
    EXPECT_NE(w.ErrorText().find(c.says), std::string::npos) << w.ErrorText();
  }
  TestWorld zero;  // 0 still picks the cell size from the radius
  EXPECT_TRUE(zero.LoadYaml("navmesh: {cellSize: 0, cellHeight: 0}\nobjects: []\n")) << zero.ErrorText();

  NavGeometry floor;
  floor.AddBox({10, 1, 10}, glm::translate(Mat4(1), Vec3(0, -0.5f, 0)));
  // These settings do not pass through the schema, so the bake has to check them. The floor is
  // level, which leaves the slope of 95 as the reason for the null.
  NavMeshSettings steep;
  steep.maxSlope = 95;
  std::string error;
  bool refused = false;
  EXPECT_EQ(BakeNavMesh(floor, steep, error, &refused), nullptr);
  // The flag starts out false, so the bake must have set it. The message has no file position
  // because the settings came from code.
  EXPECT_TRUE(refused);
  EXPECT_EQ(error, "maxSlope: 95 is above the maximum 89");
}

// The two gap cases share one point: the nearest floor is expected at x = 9.6, 1.0 away from 10.6,
// so a reach of 1.2 finds it and 0.8 does not.
TEST(NavMesh, NearestPointWithinTheDistanceOnly) {
  TestWorld w;
  ASSERT_TRUE(w.LoadYaml(ReadSample("NavCourse.yaml"))) << w.ErrorText();
  ASSERT_NE(NavigationWorld::Get()->navMesh(), nullptr);
  struct Case {
    const char* what;
    Vec3 point;
    float maxDistance;
    bool found;
    Vec3 expect;  // x and z checked
  } cases[] = {
      {"on the floor", {0, 0, -5}, 0.5f, true, {0, 0, -5}},
      {"above the floor", {0, 1, -5}, 1.5f, true, {0, 0, -5}},
      {"in the gap, edge within reach", {10.6f, 0, 3}, 1.2f, true, {9.6f, 0, 3}},
      {"in the gap, edge out of reach", {10.6f, 0, 3}, 0.8f, false, {}},
      {"high above", {0, 6, -5}, 2, false, {}},
      {"negative distance", {0, 0, -5}, -1, false, {}},
  };
  for (auto& c : cases) {
    // Far from every expected point, so a query that reports success without writing p fails the
    // checks below.
    Vec3 p{99, 99, 99};
    const bool found = NavMesh::SamplePosition(c.point, c.maxDistance, p);
    EXPECT_EQ(found, c.found) << c.what;
    if (!found || !c.found) continue;
    EXPECT_NEAR(p.x, c.expect.x, 0.2f) << c.what;
    EXPECT_NEAR(p.z, c.expect.z, 0.2f) << c.what;
    EXPECT_NEAR(p.y, 0, 0.2f) << c.what;
    EXPECT_LE(glm::length(p - c.point), c.maxDistance + 1e-3f) << c.what;
  }
}

// A goal that cannot be reached still counts as found, with the path ending short of it; a start
// high above the mesh or a mask without areas fails.
TEST(NavMesh, OneShotPaths) {
  TestWorld w;
  ASSERT_TRUE(w.LoadYaml(ReadSample("NavCourse.yaml"))) << w.ErrorText();
  struct Case {
    const char* what;
    Vec3 from, to;
    // Bit set of allowed areas: -1 has every bit set, 0 has none.
    int mask;
    bool found;
    Vec3 end;           // x and z checked
    float endSlack;
    // Tells a detour from a shortcut: straight across is 10 units, while any route past x = 5 is
    // at least 2 * sqrt(10 * 10 + 5 * 5), about 22.4, so 20 lies between them.
    float minLength;    // along the corners
    // Also true for the island case, whose path ends at x = 9.6.
    bool pastTheWall;   // some corner beyond the wall's end (x > 5)
  } cases[] = {
      {"straight", {-5, 0, -5}, {-5, 0, -8}, -1, true, {-5, 0, -8}, 0.1f, 3, false},
      {"around the wall", {-5, 0, -5}, {-5, 0, 5}, -1, true, {-5, 0, 5}, 0.1f, 20, true},
      // Ends at the floor's edge facing the island (the last polygon there is the nearest one).
      {"to the island: as near as the floor goes", {-5, 0, -5}, {13.5f, 0, -5}, -1, true, {9.6f, 0, -5}, 2, 14, true},
      {"start off the mesh", {-5, 8, -5}, {-5, 0, -8}, -1, false, {}, 0, 0, false},
      {"no area allowed", {-5, 0, -5}, {-5, 0, -8}, 0, false, {}, 0, 0, false},
  };
  // Shared by the cases and seeded with a stray corner: a call must replace what is there, not
  // append to it, and a failed one must leave the list empty.
  std::vector<Vec3> corners{{1, 2, 3}};
  for (auto& c : cases) {
    EXPECT_EQ(NavMesh::CalculatePath(c.from, c.to, corners, c.mask), c.found) << c.what;
    if (!c.found) {
      EXPECT_TRUE(corners.empty()) << c.what;
      continue;
    }
    ASSERT_GE(corners.size(), 2u) << c.what;
    EXPECT_NEAR(corners.front().x, c.from.x, 0.2f) << c.what;
    EXPECT_NEAR(corners.front().z, c.from.z, 0.2f) << c.what;
    EXPECT_NEAR(corners.back().x, c.end.x, 0.2f) << c.what;
    EXPECT_NEAR(corners.back().z, c.end.z, c.endSlack) << c.what;
    float length = 0;
    bool around = false;
    for (size_t i = 1; i < corners.size(); ++i) {
      length += glm::length(corners[i] - corners[i - 1]);
      around = around || corners[i].x > 5;
    }
    EXPECT_GE(length, c.minLength) << c.what;
    EXPECT_EQ(around, c.pastTheWall) << c.what;
  }
}

// The floor is static and level, yet without a navmesh section nothing is baked. Queries then
// return false, so callers need no check for a mesh first.
TEST(NavMesh, OnlyScenesWithTheSectionBake) {
  TestWorld w;
  ASSERT_TRUE(w.LoadYaml(R"(
objects:
  - name: Floor
    static: true
    components: {BoxCollider: {size: [10, 1, 10]}}
)")) << w.ErrorText();
  EXPECT_EQ(NavigationWorld::Get()->navMesh(), nullptr);
  Vec3 p;
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0.5f, 0}, 5, p));
  // Bad settings are load errors with their place in the file.
  EXPECT_FALSE(w.LoadYaml("navmesh: {agentRadius: wide}\nobjects: []\n"));
  EXPECT_NE(w.ErrorText().find("test.yaml:1:"), std::string::npos) << w.ErrorText();
}

// An empty navmesh section is enough to bake. Each probe reaches only 0.3, so it answers for the
// surface at that spot. Ground's scale of 2 carries over to its child: Platform's local x of 20
// becomes 40. Crate is probed at 0.5, the height of its top, so that it misses for not being
// static and not for the distance.
TEST(NavMesh, BakesStaticShapesAndChildrenButNotTriggersOrMovers) {
  TestWorld w;
  ASSERT_TRUE(w.LoadYaml(R"(
navmesh: {}
objects:
  - name: Ground
    static: true
    scale: [2, 1, 2]
    components: {MeshCollider: {primitive: plane}}
    children:
      - name: Platform
        static: true
        position: [20, 0, 0]
        components: {MeshCollider: {primitive: plane}}
  - name: Zone
    static: true
    position: [0, 0, 40]
    components: {BoxCollider: {isTrigger: true, size: [10, 1, 10]}}
  - name: Crate
    position: [0, 0, -40]
    components: {BoxCollider: {size: [10, 1, 10]}}
)")) << w.ErrorText();
  struct Case {
    Vec3 at;
    bool walkable;
  } cases[] = {{{0, 0, 0}, true}, {{8, 0, 8}, true}, {{40, 0, 0}, true}, {{0, 0, 40}, false}, {{0, 0.5f, -40}, false}};
  for (auto& c : cases) {
    Vec3 p;
    EXPECT_EQ(NavMesh::SamplePosition(c.at, 0.3f, p), c.walkable) << c.at.x << "," << c.at.z;
  }
}

// The static shapes of one object built from content, as the bake takes them; a scene that does
// not build gives none.
NavGeometry StaticShapesOf(const std::string& components, const char* position = "[0, 0, 0]") {
  std::vector<ContentError> errors;
  auto scene = BuildSceneFromText(std::string("objects: [{name: O, static: true, position: ") + position +
                                      ", components: " + components + "}]",
                                  "shapes.yaml", errors);
  NavGeometry geo;
  if (scene) AddStaticShapes(*scene, geo);
  return geo;
}

TEST(NavMesh, StaticShapesFromContent) {
  TestWorld w;
  // Component maps as written in content, to triangles (render meshes by primitive name too).
  struct Case {
    const char* components;
    // A box has 12 triangles, two for each of six faces, and several shapes on one object add up.
    // Counts for round primitives come from the mesh itself, so a finer or coarser sphere does not
    // break the test.
    int triangles;
  } cases[] = {
      {"{BoxCollider: {size: [2, 1, 2]}}", 12},
      {"{BoxCollider: {isTrigger: true}}", 0},
      {"[{MeshRenderer: {mesh: quad}}, {SphereCollider: {}}]", 2 + PrimitiveMesh("sphere")->triangleCount()},
      {"{MeshRenderer: {mesh: models/chair.obj}, Light: {}}", 0},
      {"{MeshCollider: {primitive: cylinder}, CapsuleCollider: {direction: 2}}",
       PrimitiveMesh("cylinder")->triangleCount() + PrimitiveMesh("capsule")->triangleCount()},
  };
  for (auto& c : cases) EXPECT_EQ(StaticShapesOf(c.components).triangleCount(), c.triangles) << c.components;
  // Position and center add up: x runs from 10 + 1 - 1 = 10 to 10 + 1 + 1 = 12, and z reaches 6 /
  // 2 = 3.
  const NavGeometry box = StaticShapesOf("{BoxCollider: {size: [2, 4, 6], center: [1, 0, 0]}}", "[10, 0, 0]");
  float x0 = 1e9f, x1 = -1e9f, z1 = -1e9f;
  // Vertices are a flat list of x, y, z, hence the step of 3 and z at i + 2.
  for (size_t i = 0; i < box.vertices.size(); i += 3)
    x0 = std::min(x0, box.vertices[i]), x1 = std::max(x1, box.vertices[i]), z1 = std::max(z1, box.vertices[i + 2]);
  EXPECT_FLOAT_EQ(x0, 10);
  EXPECT_FLOAT_EQ(x1, 12);
  EXPECT_FLOAT_EQ(z1, 3);
}

}  // namespace
}  // namespace engine::test
