// The render list of a camera, gathered without a window: what is culled (view and fog), which
// lights reach each item, the draw order, the shadow casters.
#include <gtest/gtest.h>

#include <algorithm>

#include "render/camera.h"
#include "render/light.h"
#include "render/material.h"
#include "render/mesh_renderer.h"
#include "render/post_process_volume.h"
#include "render/quality_settings.h"
#include "render/render_settings.h"
#include "render/render_world.h"
#include "support/test_world.h"

using namespace engine;

namespace {

constexpr int kW = 320, kH = 180;

// The camera at the origin looking down +z, and the objects given.
std::string Scene(const std::string& render, const std::string& objects) {
  return "render: " + render + R"(
objects:
  - name: Camera
    tag: MainCamera
    components: {Camera: {fieldOfView: 60, farClipPlane: 500}}
)" + objects;
}

struct Gathered {
  test::TestWorld world;
  RenderList list;
  bool ok = false;
  explicit Gathered(const std::string& yaml) { ok = world.LoadYaml(yaml); }
  void Gather() { world.engine().GetSubsystem<RenderWorld>()->Gather(Camera::main(), kW, kH, list); }
  // The item drawn with the renderer at `path`, or null when it is not in the list.
  const RenderItem* Item(const char* path) const {
    const Mat4 model = world.Find(path)->transform().localToWorld();
    for (const auto* v : {&list.opaque, &list.blended})
      for (const RenderItem& d : *v)
        if (d.model == model) return &d;
    return nullptr;
  }
};

std::string Cube(const char* name, const char* position, const char* material = "materials/fixture_grey.yaml") {
  return std::string("  - name: ") + name + "\n    position: " + position +
         "\n    components: {MeshRenderer: {mesh: cube, materials: [" + material + "]}}\n";
}

TEST(RenderList, CullsWhatIsOutOfViewOrLostInTheFog) {
  struct Case {
    const char* position;
    float fogDensity;  // 0 = fog off
    bool drawn;
    int culledFrustum, culledFog;
  } cases[] = {
      {"[0, 0, 5]", 0, true, 0, 0},
      {"[0, 0, -5]", 0, false, 1, 0},      // behind the camera
      {"[40, 0, 5]", 0, false, 1, 0},      // far off to the side
      {"[0, 0, 100]", 0, true, 0, 0},      // far, but no fog
      {"[0, 0, 100]", 0.1f, false, 0, 1},  // the fog is opaque long before 100 units
      {"[0, 0, 20]", 0.1f, true, 0, 0},    // thick fog, still showing through it
      {"[0, 0, 600]", 0, false, 1, 0},     // past the far plane
  };
  for (const Case& c : cases) {
    const std::string fog = c.fogDensity > 0 ? "{fog: true, fogDensity: " + std::to_string(c.fogDensity) + "}"
                                             : std::string("{fog: false}");
    Gathered g(Scene(fog, Cube("Box", c.position)));
    ASSERT_TRUE(g.ok) << g.world.ErrorText();
    g.Gather();
    SCOPED_TRACE(std::string(c.position) + " fog " + std::to_string(c.fogDensity));
    EXPECT_TRUE(g.list.hasCamera);
    EXPECT_EQ(g.Item("/Box") != nullptr, c.drawn);
    EXPECT_EQ(g.list.objects, c.drawn ? 1 : 0);
    EXPECT_EQ(g.list.culledFrustum, c.culledFrustum);
    EXPECT_EQ(g.list.culledFog, c.culledFog);
  }
}

TEST(RenderList, FogOpaqueDistanceIsWhereTheSurfacesShareVanishes) {
  Gathered g(Scene("{fog: true, fogDensity: 0.11}", ""));
  ASSERT_TRUE(g.ok) << g.world.ErrorText();
  g.Gather();
  const float d = g.list.fogOpaqueDistance;
  const float share = std::exp(-(0.11f * d) * (0.11f * d));
  EXPECT_LT(share, 1.0f / 20000) << d;
  EXPECT_GT(share, 1.0f / 50000) << d;
  RenderSettings::Get().fog = false;
  g.Gather();
  EXPECT_EQ(g.list.fogOpaqueDistance, 0);
  EXPECT_EQ(g.list.fogDensity, 0);
}

TEST(RenderList, EachItemGetsTheStrongestLightsThatReachIt) {
  // Lights by the left cube only; the spot looks away from the right one.
  Gathered g(Scene("{fog: false}", Cube("Left", "[-3, 0, 6]") + Cube("Right", "[3, 0, 6]") + R"(
  - name: Near
    position: [-3, 0, 4.8]
    components: {Light: {type: Point, intensity: 2, range: 2}}
  - name: Far
    position: [-3, 0, 7.9]
    components: {Light: {type: Point, intensity: 1, range: 2}}
  - name: Faint
    position: [-3, 1.2, 6]
    components: {Light: {type: Point, intensity: 0.2, range: 2}}
  - name: Spot
    position: [3, 0, 4]
    rotation: [0, 180, 0]
    components: {Light: {type: Spot, intensity: 5, range: 10, spotAngle: 30}}
  - name: Off
    position: [3, 0, 5]
    components: {Light: {type: Point, intensity: 0, range: 5}}
)"));
  ASSERT_TRUE(g.ok) << g.world.ErrorText();
  struct Case {
    int quality;
    int leftLights;
  } cases[] = {{0, 2}, {2, 3}, {5, 3}};  // Very Low caps at 2 per object
  for (const Case& c : cases) {
    QualitySettings::SetQualityLevel(c.quality);
    g.Gather();
    SCOPED_TRACE("quality " + std::to_string(c.quality));
    EXPECT_EQ(g.list.sceneLights, 4);  // the dark one is not counted
    const RenderItem* left = g.Item("/Left");
    const RenderItem* right = g.Item("/Right");
    ASSERT_TRUE(left && right);
    EXPECT_EQ(right->lightCount, 0);
    ASSERT_EQ(left->lightCount, c.leftLights);
    // Strongest at the box first: the near bright one, then the far one.
    const RenderLight& first = g.list.lights[left->lights[0]];
    const RenderLight& second = g.list.lights[left->lights[1]];
    EXPECT_NEAR(first.position.z, 4.8f, 1e-4f);
    EXPECT_NEAR(second.position.z, 7.9f, 1e-4f);
  }
  QualitySettings::SetQualityLevel(2);
}

TEST(RenderList, OpaqueGroupsByStateNearToFarAndBlendedFarToNear) {
  Gathered g(Scene("{fog: false}", Cube("GreyFar", "[0, 0, 12]") + Cube("Crate", "[1, 0, 6]", "materials/render_crate.yaml") +
                                       Cube("GreyNear", "[-1, 0, 5]") + Cube("CrateFar", "[2, 0, 15]", "materials/render_crate.yaml") +
                                       Cube("GhostNear", "[0, 1, 4]", "materials/render_ghost.yaml") +
                                       Cube("GhostFar", "[0, 1, 9]", "materials/render_ghost.yaml")));
  ASSERT_TRUE(g.ok) << g.world.ErrorText();
  g.Gather();
  ASSERT_EQ(g.list.opaque.size(), 4u);
  ASSERT_EQ(g.list.blended.size(), 2u);
  // Items of one material stand together, nearer first.
  const auto& o = g.list.opaque;
  for (size_t i = 0; i + 1 < o.size(); ++i) {
    EXPECT_LE(o[i].sortKey, o[i + 1].sortKey);
    if (o[i].material == o[i + 1].material) EXPECT_LT(o[i].depth, o[i + 1].depth);
  }
  EXPECT_EQ(o[0].material, o[1].material);
  EXPECT_EQ(o[2].material, o[3].material);
  EXPECT_GT(g.list.blended[0].depth, g.list.blended[1].depth);
  // The same scene gathers the same list.
  const std::vector<RenderItem> first = g.list.opaque;
  g.Gather();
  for (size_t i = 0; i < o.size(); ++i) EXPECT_EQ(first[i].model, g.list.opaque[i].model);
}

TEST(RenderList, ShadowCastersAreTheOpaqueLitRenderersInTheSpotsConeThatCast) {
  Gathered g(Scene("{fog: false}", Cube("InCone", "[0, 0, 6]") + Cube("Behind", "[0, 0, -6]") +
                                       Cube("Glass", "[0, 0.5, 8]", "materials/render_ghost.yaml") +
                                       Cube("Bulb", "[0, -0.5, 8]", "materials/render_bulb.yaml") +
                                       Cube("Aside", "[4, 0, 6]") + R"(
  - name: Held
    position: [0, -0.3, 1]
    scale: [0.1, 0.1, 0.1]
    components: {MeshRenderer: {mesh: cube, materials: [materials/fixture_grey.yaml], castShadows: false}}
  - name: Torch
    components: {Light: {type: Spot, intensity: 3, range: 16, spotAngle: 40, shadows: true}}
  - name: Lamp
    position: [0, 1.5, 6]
    components: {Light: {type: Point, intensity: 8, range: 3}}
  - name: SideLamp
    position: [4, 1.5, 6]
    components: {Light: {type: Point, intensity: 1, range: 3}}
)"));
  ASSERT_TRUE(g.ok) << g.world.ErrorText();
  const Material* bulb = g.world.Get<MeshRenderer>("/Bulb")->sharedMaterial();
  ASSERT_EQ(bulb->shader, MaterialShader::Unlit);
  QualitySettings::SetQualityLevel(2);
  g.Gather();
  ASSERT_TRUE(g.list.shadows);
  ASSERT_EQ(g.list.casters.size(), 1u);  // the held cube is drawn but casts nothing
  EXPECT_NE(g.Item("/Held"), nullptr);
  EXPECT_EQ(g.list.casters[0].model, g.world.Find("/InCone")->transform().localToWorld());
  // The lights list marks the caster's light; the items it reaches get it, and first, though the
  // lamp is stronger there: the shaders look the shadow up for the first light alone.
  const RenderItem* lit = g.Item("/InCone");
  ASSERT_TRUE(lit && lit->lightCount == 2);
  EXPECT_EQ(g.list.lights[lit->lights[0]].spot2.y, 1);
  EXPECT_EQ(g.list.lights[lit->lights[1]].spot2.y, 0);
  EXPECT_TRUE(lit->shadowed);
  const RenderItem* aside = g.Item("/Aside");
  ASSERT_TRUE(aside && aside->lightCount == 1);
  EXPECT_FALSE(aside->shadowed);
  QualitySettings::SetQualityLevel(0);  // no shadows at the lowest levels
  g.Gather();
  EXPECT_FALSE(g.list.shadows);
  EXPECT_TRUE(g.list.casters.empty());
  EXPECT_EQ(g.list.lights[0].spot2.y, 0);
  EXPECT_FALSE(g.Item("/InCone")->shadowed);
  QualitySettings::SetQualityLevel(2);
}

// Grain and the vignette's pulse are drawn from Medium up; the pulse beats (the corners never
// lighter than the profile's vignette) and beats harder the higher it is.
TEST(RenderList, GrainAndTheVignettesPulseFromMediumUp) {
  Gathered g(Scene("{fog: false}", R"(
  - name: Volume
    components: {PostProcessVolume: {profile: {vignette: {intensity: 0.3}, grain: {intensity: 0.4}}}}
)"));
  ASSERT_TRUE(g.ok) << g.world.ErrorText();
  auto* vignette = g.world.Get<PostProcessVolume>("/Volume")->profile.TryGet<VignetteSettings>();
  struct Seen {
    float minVignette = 1, maxVignette = 0, grain = 0;
    int seeds = 0;  // frames whose grain pattern moved
  };
  // Two seconds of frames: at least two beats at the slowest rate.
  auto watch = [&](float pulse) {
    vignette->pulse = pulse;
    Seen s;
    float lastSeed = -1;
    for (int i = 0; i < 120; ++i) {
      g.world.Step(1, 1.0f / 60);
      g.Gather();
      s.minVignette = std::min(s.minVignette, g.list.post.vignette);
      s.maxVignette = std::max(s.maxVignette, g.list.post.vignette);
      s.grain = std::max(s.grain, g.list.post.grain);
      s.seeds += g.list.post.grainSeed != lastSeed;
      lastSeed = g.list.post.grainSeed;
    }
    return s;
  };
  for (int level : {0, 1}) {
    SCOPED_TRACE("level " + std::to_string(level));
    QualitySettings::SetQualityLevel(level);
    const Seen s = watch(1);
    EXPECT_FLOAT_EQ(s.minVignette, 0.3f);
    EXPECT_FLOAT_EQ(s.maxVignette, 0.3f);
    EXPECT_EQ(s.grain, 0);
  }
  for (int level : {2, 5}) {
    SCOPED_TRACE("level " + std::to_string(level));
    QualitySettings::SetQualityLevel(level);
    const Seen calm = watch(0), near = watch(0.4f), closest = watch(1);
    EXPECT_FLOAT_EQ(calm.minVignette, 0.3f);
    EXPECT_FLOAT_EQ(calm.maxVignette, 0.3f);
    EXPECT_FLOAT_EQ(calm.grain, 0.4f);
    EXPECT_GT(calm.seeds, 100) << "the grain moves every frame";
    EXPECT_GE(near.minVignette, 0.3f);
    EXPECT_GT(near.maxVignette - near.minVignette, 0.05f) << "it beats";
    EXPECT_GT(closest.maxVignette, near.maxVignette + 0.1f);
    EXPECT_GT(closest.minVignette, near.minVignette);
  }
  QualitySettings::SetQualityLevel(2);
}

TEST(RenderList, WithoutACameraOnlyThePostPassRemains) {
  Gathered g("objects:\n" + Cube("Box", "[0, 0, 5]"));
  ASSERT_TRUE(g.ok) << g.world.ErrorText();
  g.Gather();
  EXPECT_FALSE(g.list.hasCamera);
  EXPECT_TRUE(g.list.opaque.empty());
  EXPECT_EQ(g.list.width, kW);
}

TEST(RenderList, ASteadySceneRefillsTheSameArrays) {
  Gathered g(Scene("{fog: false}", Cube("A", "[0, 0, 5]") + Cube("B", "[0, 0, 7]", "materials/render_ghost.yaml") + R"(
  - name: Lamp
    position: [0, 1, 5]
    components: {Light: {type: Point, intensity: 1, range: 4, scattering: 1}}
)"));
  ASSERT_TRUE(g.ok) << g.world.ErrorText();
  g.Gather();
  const void* opaque = g.list.opaque.data();
  const void* blended = g.list.blended.data();
  const void* lights = g.list.lights.data();
  g.Gather();
  EXPECT_EQ(g.list.opaque.data(), opaque);
  EXPECT_EQ(g.list.blended.data(), blended);
  EXPECT_EQ(g.list.lights.data(), lights);
}

}  // namespace
