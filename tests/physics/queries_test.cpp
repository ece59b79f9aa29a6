// Ray casts and sphere overlaps against a small fixed world.
#include <gtest/gtest.h>

#include <string>

#include "physics/box_collider.h"
#include "physics/collider.h"
#include "physics/mesh_collider.h"
#include "physics/physics.h"
#include "physics/physics_world.h"
#include "render/mesh_renderer.h"
#include "support/test_world.h"

namespace engine::test {
namespace {

// Along +z from the origin: a body around the origin, a trigger zone, a box, a far box on the
// "Obstruction" layer; a sphere off to +x.
const char* kQueryWorld = R"(
objects:
  - name: Body
    components: {CapsuleCollider: {radius: 0.5, height: 2}}
  - name: Zone
    position: [0, 0, 2]
    components: {BoxCollider: {isTrigger: true}}
  - name: Near
    position: [0, 0, 5]
    components: {BoxCollider: {}}
  - name: Far
    layer: Obstruction
    position: [0, 0, 10]
    components: {BoxCollider: {}}
  - name: Side
    position: [5, 0, 0]
    components: {SphereCollider: {radius: 0.5}}
  - name: Moved
    position: [0, 50, 0]
    components: {BoxCollider: {center: [0, 0, 30], size: [2, 2, 2]}}
)";

// The direction need not have unit length, and the length is measured in world units whatever the
// direction's size. The distance is not looked at when no hit is expected.
struct RayCase {
  const char* what;
  Vec3 origin, direction;
  float length;
  LayerMask mask;
  QueryTriggers triggers;
  const char* expect;  // object name, or nullptr for no hit
  float distance;
};

// Default boxes are 1 wide, so the one centred at z = 5 is met at 4.5 and the far one at 9.5, from
// either side: 10 - 0.5 from the origin and 20 - 10.5 from z = 20. The body surrounds the origin
// and is met only by the ray that starts outside it, at 3 - 0.5 = 2.5. The offset box is centred
// at z = 30 with half size 1, giving 29.
TEST(Raycast, HitsMissesLengthsMasksAndOrder) {
  TestWorld w;
  ASSERT_TRUE(w.LoadYaml(kQueryWorld)) << w.ErrorText();
  const LayerMask all = LayerMask::All(), obstruction = Layers::GetMask({"Obstruction"});
  const float inf = Physics::kInfinity;
  const QueryTriggers ignore = QueryTriggers::Ignore, collide = QueryTriggers::Collide;
  const RayCase cases[] = {
      {"starts inside the body: skips it and the trigger", {0, 0, 0}, {0, 0, 1}, inf, all, ignore, "Near", 4.5f},
      {"triggers when asked", {0, 0, 0}, {0, 0, 1}, inf, all, collide, "Zone", 1.5f},
      {"unnormalised direction", {0, 0, 0}, {0, 0, 7}, inf, all, ignore, "Near", 4.5f},
      {"too short", {0, 0, 0}, {0, 0, 1}, 4.4f, all, ignore, nullptr, 0},
      {"exactly long enough", {0, 0, 0}, {0, 0, 1}, 4.5f, all, ignore, "Near", 4.5f},
      {"mask skips the nearer box", {0, 0, 0}, {0, 0, 1}, inf, obstruction, ignore, "Far", 9.5f},
      {"empty mask hits nothing", {0, 0, 0}, {0, 0, 1}, inf, LayerMask::None(), collide, nullptr, 0},
      {"first hit from the other end", {0, 0, 20}, {0, 0, -1}, inf, all, ignore, "Far", 9.5f},
      {"from outside the body hits it", {0, 0, -3}, {0, 0, 1}, inf, all, ignore, "Body", 2.5f},
      {"sideways", {0, 0, 0}, {1, 0, 0}, inf, all, ignore, "Side", 4.5f},
      {"passes over everything", {0, 3, 0}, {0, 0, 1}, inf, all, collide, nullptr, 0},
      {"zero direction", {0, 0, -3}, {0, 0, 0}, inf, all, collide, nullptr, 0},
      {"zero length", {0, 0, -3}, {0, 0, 1}, 0, all, collide, nullptr, 0},
      {"shape offset by its centre", {0, 50, 0}, {0, 0, 1}, inf, all, ignore, "Moved", 29},
  };
  for (const RayCase& c : cases) {
    RaycastHit hit;
    const bool any = Physics::Raycast(c.origin, c.direction, hit, c.length, c.mask, c.triggers);
    EXPECT_EQ(any, c.expect != nullptr) << c.what;
    // If the outcome itself was wrong, the line above has reported it, and hit may hold nothing
    // worth comparing.
    if (!any || !c.expect) continue;
    EXPECT_EQ(hit.object()->name(), c.expect) << c.what;
    // Distances are in world units: the direction (0, 0, 7) must still give 4.5, not 4.5 / 7.
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.what;
    // Ties the hit point to the distance along the ray. Normalize is needed for the direction of
    // length 7; the zero direction does not get here, since it expects no hit.
    EXPECT_NEAR(glm::length(hit.point - (c.origin + Normalize(c.direction) * hit.distance)), 0, 1e-3f) << c.what;
    EXPECT_EQ(&hit.collider->object(), hit.object()) << c.what;
  }
}

// Moving a collider is followed by a step before the query, while switching objects or colliders
// on and off and changing layers are queried at once, with no step between.
TEST(Raycast, FollowsMovedAndDisabledColliders) {
  TestWorld w;
  ASSERT_TRUE(w.LoadYaml(kQueryWorld)) << w.ErrorText();
  RaycastHit hit;
  w.Find("/Near")->transform().SetPosition({0, 0, 7});
  w.Step();  // the physics step picks up the new placement
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  // The box now stands at z = 7, so its near face is at 6.5.
  EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);
  w.Find("/Near")->SetActive(false);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.object()->name(), "Far");
  w.Find("/Far")->Get<Collider>()->SetEnabled(false);
  // With both boxes off, nothing solid is left on this ray. It also relies on the default query
  // ignoring triggers, as the zone at 1.5 would answer otherwise.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  w.Find("/Far")->Get<Collider>()->SetEnabled(true);
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  // A layer change applies to the next query.
  w.Find("/Far")->SetLayer(0);
  // The box is still there and enabled but has left the masked layer. This overload takes no
  // RaycastHit and just tells whether something was hit.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, Layers::GetMask({"Obstruction"})));
}

// A level's worth of static boxes along +z (its tree is rebuilt once they are in), then one
// switched off and one added while it runs.
TEST(Raycast, AFieldOfStaticCollidersAndItsChanges) {
  std::string yaml = "objects:\n";
  // The boxes fall into three lanes by i % 3: B1, B4, B7 at x = 0, B2, B5 at x = 1 and B3, B6 at x
  // = -1. Neighbours in a lane are 12 apart in z, so a ray down one lane meets its boxes one after
  // another.
  for (int i = 1; i <= 24; ++i)
    yaml += "  - {name: B" + std::to_string(i) + ", static: true, position: [" + std::to_string(i % 3 - 1) + ", 0, " +
            std::to_string(4 * i) + "], components: {BoxCollider: {}}}\n";
  TestWorld w;
  ASSERT_TRUE(w.LoadYaml(yaml)) << w.ErrorText();
  w.Step();
  RaycastHit hit;
  // From z = 50 in the middle lane the next box is B13 at z = 52, whose near face is 1.5 away. The
  // last box in the lane x = 1 is B23 at z = 92, so a ray from z = 97 finds nothing.
  struct Case {
    Vec3 origin;
    const char* expect;
    float distance;
  };
  // Box i stands at x = i % 3 - 1, z = 4i.
  const Case cases[] = {{{0, 0, 0}, "B1", 3.5f},   {{1, 0, 0}, "B2", 7.5f},    {{-1, 0, 0}, "B3", 11.5f},
                        {{0, 0, 50}, "B13", 1.5f}, {{1, 0, 97}, nullptr, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.origin.x << ", " << c.origin.z);
    // An assertion, because hit is shared by the cases and would still hold the previous one's
    // result after a miss. The length of 200 reaches past the last box at z = 96.
    ASSERT_EQ(Physics::Raycast(c.origin, {0, 0, 1}, hit, 200), c.expect != nullptr);
    if (!c.expect) continue;
    EXPECT_EQ(hit.object()->name(), c.expect);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
  }
  // No step follows, so a collider switched off must drop out of the static set at once. The next
  // box in the lane x = 0 is B4 at z = 16.
  w.Find("/B1")->Get<Collider>()->SetEnabled(false);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 200));
  EXPECT_EQ(hit.object()->name(), "B4");
  // The object is made static and placed before it gets its collider, and the ray is cast without
  // a step in between. Its near face at z = 1.5 comes before B4's, so a hit on B4 would mean the
  // addition had gone unnoticed.
  SceneObject* late = w.engine().CreateObject("Late");
  late->SetStatic(true);
  late->transform().SetPosition({0, 0, 2});
  late->Add<BoxCollider>();
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 200));
  EXPECT_EQ(hit.object()->name(), "Late");
  EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);
}

// The first count covers all six colliders, the trigger included. The new sphere's surface is at
// 19.5, behind where the old boxes stood, so an old collider left in the world would answer the
// last ray first.
TEST(Raycast, ASceneChangeReplacesTheWorld) {
  TestWorld w;
  ASSERT_TRUE(w.LoadYaml(kQueryWorld)) << w.ErrorText();
  EXPECT_EQ(PhysicsWorld::Get()->colliderCount(), 6);
  ASSERT_TRUE(w.LoadYaml("objects: [{name: Only, position: [0, 0, 20], components: {SphereCollider: {}}}]"));
  w.Step();
  EXPECT_EQ(PhysicsWorld::Get()->colliderCount(), 1);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.object()->name(), "Only");
}

// Covers three sources of triangles: a primitive by name, the mesh of the renderer on the same
// object, and a named mesh made convex. The plane's half width of 5 doubles to 10 by scale, so x =
// 9 is over it and x = 11 is past it. The hull has radius 0.5 * 2 = 1, so its surface is at z =
// -5, 5 from the ray's origin.
TEST(Raycast, MeshCollidersFromPrimitivesAndRenderMeshes) {
  TestWorld w;
  ASSERT_TRUE(w.LoadYaml(R"(
objects:
  - name: Ground
    scale: [2, 1, 2]
    components: {MeshCollider: {primitive: plane}}
  - name: Statue
    position: [0, 1, 6]
    components: {MeshRenderer: {mesh: cube}, MeshCollider: {}}
  - name: Hull
    position: [0, 1, -6]
    scale: 2
    components: {MeshCollider: {mesh: sphere, convex: true}}
)")) << w.ErrorText();
  struct Case {
    const char* what;
    Vec3 origin, direction;
    const char* expect;
    float distance;
  } cases[] = {
      {"down onto the scaled plane", {9, 5, 9}, {0, -1, 0}, "Ground", 5},
      {"past the plane's edge", {11, 5, 0}, {0, -1, 0}, nullptr, 0},
      {"the renderer's cube", {0, 1, 0}, {0, 0, 1}, "Statue", 5.5f},
      {"the convex hull, from outside", {0, 1, 0}, {0, 0, -1}, "Hull", 5},
      {"from inside the hull: skipped", {0, 1, -6}, {0, 0, -1}, nullptr, 0},
  };
  for (auto& c : cases) {
    RaycastHit hit;
    const bool any = Physics::Raycast(c.origin, c.direction, hit, 100, LayerMask::All());
    EXPECT_EQ(any, c.expect != nullptr) << c.what;
    if (!any || !c.expect) continue;
    EXPECT_EQ(hit.object()->name(), c.expect) << c.what;
    EXPECT_NEAR(hit.distance, c.distance, 0.05f) << c.what;  // tessellated sphere: within a few cm
  }
}

// Collision has to match what is seen, so the collider's triangles are compared with the drawn
// mesh itself and not just probed with rays.
TEST(MeshCollider, TakesTheTrianglesThatAreDrawn) {
  TestWorld w;
  ASSERT_TRUE(w.LoadYaml(R"(
objects:
  - {name: ShownCube, components: {MeshRenderer: {mesh: cube}, MeshCollider: {}}}
  - {name: NamedSphere, components: {MeshCollider: {mesh: sphere}}}
  - {name: Plane, components: {MeshCollider: {primitive: plane}}}
  - {name: ShownModel, components: {MeshRenderer: {mesh: meshes/monitor.obj}, MeshCollider: {}}}
  - {name: NamedModel, components: {MeshCollider: {mesh: meshes/monitor.obj}}}
)")) << w.ErrorText();
  // Primitives: the one shared set of triangles, whoever names them.
  struct Case {
    const char* path;
    const char* primitive;
  } cases[] = {{"/ShownCube", "cube"}, {"/NamedSphere", "sphere"}, {"/Plane", "plane"}};
  // Compares pointers, not contents: colliders on the same primitive must share one TriangleMesh
  // and not build their own.
  for (auto& c : cases) EXPECT_EQ(w.Get<MeshCollider>(c.path)->Triangles(), PrimitiveMesh(c.primitive)) << c.path;
  // A model collides with what is drawn of it, whether named on the collider or taken from the renderer.
  const Mesh& drawn = *w.Get<MeshRenderer>("/ShownModel")->mesh;
  const TriangleMesh* shown = w.Get<MeshCollider>("/ShownModel")->Triangles();
  const TriangleMesh* named = w.Get<MeshCollider>("/NamedModel")->Triangles();
  // Both pointers are dereferenced below, so a null one has to end the test here.
  ASSERT_TRUE(shown && named);
  // The drawn mesh keeps three indices per triangle.
  EXPECT_EQ(shown->triangleCount(), static_cast<int>(drawn.indices.size() / 3));
  // Unlike the primitives above, the two model colliders are compared by content, so they may hold
  // separate copies as long as these are equal.
  EXPECT_EQ(named->indices, shown->indices);
  EXPECT_EQ(named->vertices, shown->vertices);
}

// Turned, scaled and round shapes, each with something behind it for rays that start inside.
const char* kShapeWorld = R"(
objects:
  - name: Crate        # turned a quarter: half extents 2 along x, 1 along z
    position: [20, 0, 0]
    rotation: [0, 90, 0]
    components: {BoxCollider: {size: [2, 1, 4]}}
  - name: Rod          # along x, caps from x = -1.5 to 1.5
    position: [0, 0, -20]
    components: {CapsuleCollider: {direction: 0, radius: 0.5, height: 3}}
  - name: Backstop
    position: [0, 0, -30]
    components: {BoxCollider: {size: [4, 4, 1]}}
  - name: Ball         # radius 1 by its scale
    position: [0, 20, 0]
    scale: 2
    components: {SphereCollider: {radius: 0.5}}
  - name: Lid
    position: [0, 30, 0]
    components: {BoxCollider: {size: [4, 1, 4]}}
  - name: Tall         # stretched upright: y from -2 to 2
    position: [-20, 0, 0]
    scale: [1, 2, 1]
    components: {CapsuleCollider: {radius: 0.5, height: 2}}
  - name: Leaning      # upright capsule leaning 45 degrees towards -x
    position: [-20, 0, 20]
    rotation: [0, 0, 45]
    components: {CapsuleCollider: {radius: 0.5, height: 4}}
  - name: Zone
    position: [0, 0, 20]
    components: {BoxCollider: {isTrigger: true, size: [2, 2, 2]}}
  - name: Wall
    layer: Obstruction
    position: [0, 0, 30]
    components: {BoxCollider: {size: [4, 4, 1]}}
)";

// Distances follow from the shapes. The slanted ray goes 3 in x and 3 in z to the crate's face at
// x = 18, so 3 * sqrt(2). At x = -1.2 the rod's cap is 0.2 off its centre at x = -1, so its
// surface is sqrt(0.25 - 0.04) = 0.458 high and is met at 4.542 from y = 5.
TEST(Raycast, ShapesMasksInsideOriginsAndTriggers) {
  TestWorld w;
  ASSERT_TRUE(w.LoadYaml(kShapeWorld)) << w.ErrorText();
  const LayerMask all = LayerMask::All(), obstruction = Layers::GetMask({"Obstruction"});
  const QueryTriggers ignore = QueryTriggers::Ignore, collide = QueryTriggers::Collide;
  // Serves the leaning capsule twice. Its axis is at 45 degrees, so a level ray meets the side 0.5
  // / cos(45) = 0.707 from the centre, at 10 - 0.707 = 9.293, and both parts of the unit normal
  // there are 0.707 as well.
  const float inf = Physics::kInfinity, r2 = std::sqrt(0.5f);
  // Stretching by 2 along y makes the tall capsule 4 high but leaves its radius at 0.5, so its
  // straight side runs up to y = 1.5. The sideways ray at y = 1.4 therefore still meets a flat-on
  // side at 9.5 with the normal along x. Rays that start inside a shape must report what lies
  // behind it, or nothing.
  struct Case {
    const char* what;
    Vec3 origin, direction;
    LayerMask mask;
    QueryTriggers triggers;
    const char* expect;
    float distance;
    Vec3 normal;  // zero: not checked
  } cases[] = {
      {"turned box, long face", {0, 0, 0}, {1, 0, 0}, all, ignore, "Crate", 18, {-1, 0, 0}},
      {"turned box, short face", {20, 0, -5}, {0, 0, 1}, all, ignore, "Crate", 4, {0, 0, -1}},
      {"turned box, slanted", {15, 0, -3}, {1, 0, 1}, all, ignore, "Crate", 3 * std::sqrt(2.0f), {-1, 0, 0}},
      {"inside the box: skipped", {20, 0, 0}, {0, 1, 0}, all, ignore, nullptr, 0, {}},
      {"capsule side", {0, 0, 0}, {0, 0, -1}, all, ignore, "Rod", 19.5f, {0, 0, 1}},
      {"capsule cap", {-10, 0, -20}, {1, 0, 0}, all, ignore, "Rod", 8.5f, {-1, 0, 0}},
      {"capsule from above", {1, 5, -20}, {0, -1, 0}, all, ignore, "Rod", 4.5f, {0, 1, 0}},
      {"past the capsule's end", {-1.6f, 5, -20}, {0, -1, 0}, all, ignore, nullptr, 0, {}},
      {"cap, off its axis", {-1.2f, 5, -20}, {0, -1, 0}, all, ignore, "Rod", 5 - std::sqrt(0.21f), {-0.2f, std::sqrt(0.21f), 0}},
      {"inside the capsule: the box behind", {0, 0, -20}, {0, 0, -1}, all, ignore, "Backstop", 9.5f, {0, 0, 1}},
      {"scaled sphere", {0, 0, 0}, {0, 1, 0}, all, ignore, "Ball", 19, {0, -1, 0}},
      {"sphere, grazed inside", {0.99f, 0, 0}, {0, 1, 0}, all, ignore, "Ball", 20 - std::sqrt(1 - 0.99f * 0.99f), {}},
      {"sphere, grazed outside: the lid", {1.01f, 0, 0}, {0, 1, 0}, all, ignore, "Lid", 29.5f, {0, -1, 0}},
      {"inside the sphere: the lid", {0, 20, 0}, {0, 1, 0}, all, ignore, "Lid", 9.5f, {0, -1, 0}},
      {"stretched capsule", {-20, 10, 0}, {0, -1, 0}, all, ignore, "Tall", 8, {0, 1, 0}},
      {"stretched capsule, sideways", {-10, 1.4f, 0}, {-1, 0, 0}, all, ignore, "Tall", 9.5f, {1, 0, 0}},
      {"leaning capsule", {-10, 0, 20}, {-1, 0, 0}, all, ignore, "Leaning", 10 - r2, {r2, r2, 0}},
      {"trigger ignored", {0, 0, 0}, {0, 0, 1}, all, ignore, "Wall", 29.5f, {0, 0, -1}},
      {"trigger hit", {0, 0, 0}, {0, 0, 1}, all, collide, "Zone", 19, {0, 0, -1}},
      {"inside the trigger: skipped", {0, 0, 20}, {0, 0, 1}, all, collide, "Wall", 9.5f, {0, 0, -1}},
      {"masked to the wall", {0, 0, 0}, {0, 0, 1}, obstruction, collide, "Wall", 29.5f, {}},
      {"masked to the wall, nothing that way", {0, 0, 0}, {1, 0, 0}, obstruction, collide, nullptr, 0, {}},
      {"unlimited, nothing that way", {0, 0, 0}, {0, -1, 0}, all, collide, nullptr, 0, {}},
  };
  for (auto& c : cases) {
    RaycastHit hit;
    const bool any = Physics::Raycast(c.origin, c.direction, hit, inf, c.mask, c.triggers);
    EXPECT_EQ(any, c.expect != nullptr) << c.what;
    if (!any || !c.expect) continue;
    EXPECT_EQ(hit.object()->name(), c.expect) << c.what;
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.what;
    // Some hits leave the expected normal at zero, such as the grazing one, where just the object
    // and the distance are checked.
    if (glm::dot(c.normal, c.normal) > 0) {
      // Expected normals may be written at any length: the one for the cap, (-0.2, 0.458, 0), has
      // length 0.5, while the hit's normal must be a unit vector.
      const Vec3 n = Normalize(c.normal);
      EXPECT_NEAR(glm::length(hit.normal - n), 0, 1e-3f) << c.what << ": " << hit.normal.x << " " << hit.normal.y << " " << hit.normal.z;
    }
  }
}

// Most shapes are tried as a pair, once with a radius that just reaches the surface and once
// slightly short of it, so touching counts as overlapping. The ball reaches up to y = 21, so from
// y = 22 a radius of 1 finds it and 0.99 does not.
TEST(OverlapSphere, ShapesAtTheirExactSurfaces) {
  TestWorld w;
  ASSERT_TRUE(w.LoadYaml(kShapeWorld)) << w.ErrorText();
  // In the last case, from z = 25, the zone's far face at z = 21 is 4 away and the wall's near
  // face at z = 29.5 is exactly 4.5 away, so both are found.
  struct Case {
    Vec3 center;
    float radius;
    QueryTriggers triggers;
    const char* expect;
  } cases[] = {
      {{20, 0, 2.5f}, 1.5f, QueryTriggers::Ignore, "Crate"},  // short face at z = 1
      {{20, 0, 2.5f}, 1.49f, QueryTriggers::Ignore, ""},
      {{22.5f, 0, 0}, 0.5f, QueryTriggers::Ignore, "Crate"},  // long face at x = 22
      {{22.5f, 0, 0}, 0.49f, QueryTriggers::Ignore, ""},
      // The corner (22, 0.5, 1) is 1.732 away: a box's corners are sharp, as they are to rays.
      {{23, 1.5f, 2}, 1.74f, QueryTriggers::Ignore, "Crate"},
      {{23, 1.5f, 2}, 1.72f, QueryTriggers::Ignore, ""},
      {{0, 1.5f, -20}, 1, QueryTriggers::Ignore, "Rod"},  // the capsule's top
      {{0, 1.5f, -20}, 0.99f, QueryTriggers::Ignore, ""},
      {{-3, 0, -20}, 1.5f, QueryTriggers::Ignore, "Rod"},  // its cap
      {{-3, 0, -20}, 1.49f, QueryTriggers::Ignore, ""},
      {{0, 20, 0}, 0.1f, QueryTriggers::Ignore, "Ball"},  // wholly inside
      {{0, 22, 0}, 1, QueryTriggers::Ignore, "Ball"},
      {{0, 22, 0}, 0.99f, QueryTriggers::Ignore, ""},
      {{-20, 3, 0}, 1, QueryTriggers::Ignore, "Tall"},
      {{-20, 3, 0}, 0.99f, QueryTriggers::Ignore, ""},
      {{0, 0, 20}, 0.1f, QueryTriggers::Ignore, ""},
      {{0, 0, 20}, 0.1f, QueryTriggers::Collide, "Zone"},
      {{0, 0, 25}, 4.5f, QueryTriggers::Collide, "Zone Wall"},
  };
  // Reused for all cases, so OverlapSphere must replace the contents: a case expecting no names
  // would otherwise still see the previous result.
  std::vector<Collider*> out;
  for (auto& c : cases) {
    Physics::OverlapSphere(c.center, c.radius, out, LayerMask::All(), c.triggers);
    std::string names;
    // Joins the names in the order they were returned, so the expected text fixes the order too.
    // Here it is the order of the objects in the scene.
    for (auto* col : out) names += (names.empty() ? "" : " ") + col->name();
    EXPECT_EQ(names, c.expect) << c.center.x << "," << c.center.y << "," << c.center.z << " r " << c.radius;
  }
}

// The four shapes all come to exactly 2.5 from the origin: box, ball and zone as 3 - 0.5, and the
// pill, centred at y = -3.5 with half height 1, as 3.5 - 1.
TEST(OverlapSphere, RadiusBoundaryTriggersAndMasks) {
  TestWorld w;
  ASSERT_TRUE(w.LoadYaml(R"(
objects:
  - name: Box
    position: [3, 0, 0]
    components: {BoxCollider: {}}
  - name: Ball
    layer: Obstruction
    position: [-3, 0, 0]
    components: {SphereCollider: {radius: 0.5}}
  - name: Zone
    position: [0, 0, 3]
    components: {BoxCollider: {isTrigger: true}}
  - name: Pill
    position: [0, -3.5, 0]
    components: {CapsuleCollider: {radius: 0.5, height: 2}}
)")) << w.ErrorText();
  // Turns a result into one string, so a wrong member, count or order shows in a single
  // comparison. An empty result gives an empty string.
  auto names = [](const std::vector<Collider*>& cs) {
    std::string s;
    for (auto* c : cs) s += (s.empty() ? "" : " ") + c->name();
    return s;
  };
  // An empty mask finds nothing however large the radius, and a negative radius finds nothing with
  // all layers allowed. Neither is an error: the call returns 0 and leaves the list empty.
  struct Case {
    float radius;
    LayerMask mask;
    QueryTriggers triggers;
    const char* expect;
  } cases[] = {
      {2.5f, LayerMask::All(), QueryTriggers::Ignore, "Box Ball Pill"},  // each surface exactly at 2.5
      {2.49f, LayerMask::All(), QueryTriggers::Collide, ""},
      {2.5f, LayerMask::All(), QueryTriggers::Collide, "Box Ball Zone Pill"},
      {2.5f, Layers::GetMask({"Obstruction"}), QueryTriggers::Collide, "Ball"},
      {10, LayerMask::None(), QueryTriggers::Collide, ""},
      {-1, LayerMask::All(), QueryTriggers::Collide, ""},
  };
  std::vector<Collider*> out;
  for (auto& c : cases) {
    const int n = Physics::OverlapSphere({0, 0, 0}, c.radius, out, c.mask, c.triggers);
    EXPECT_EQ(names(out), c.expect) << "radius " << c.radius;
    // The returned count must agree with the list, including 0 for an empty one.
    EXPECT_EQ(n, static_cast<int>(out.size()));
  }
  // A collider straddling the centre counts once.
  EXPECT_EQ(names(Physics::OverlapSphere({3, 0, 0}, 0.1f)), "Box");
}

}  // namespace
}  // namespace engine::test
