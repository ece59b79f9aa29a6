// Pixel tests: small fixtures drawn in a real window (GL 3.3 core, and GL ES 3.0 where asked)
// and read back. ctest runs this program under xvfb-run with Mesa's software rasteriser.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "core/screen.h"
#include "render/light.h"
#include "render/mesh_renderer.h"
#include "render/post_process_volume.h"
#include "render/quality_settings.h"
#include "render/render_settings.h"
#include "render/texture.h"
#include "render/material.h"
#include "host/window.h"
#include "support/test_world.h"

using namespace engine;

namespace {

constexpr int kW = 96, kH = 64;

struct Image {
  std::vector<uint8_t> px;  // RGBA, rows top to bottom
  int w = 0, h = 0;
  // Pixel at a position given as fractions of the image (0,0 top left).
  Vec3 At(float fx, float fy) const {
    const int x = std::clamp(static_cast<int>(fx * w), 0, w - 1), y = std::clamp(static_cast<int>(fy * h), 0, h - 1);
    const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
    return {float(p[0]), float(p[1]), float(p[2])};
  }
  float Luma(float fx, float fy) const {
    const Vec3 c = At(fx, fy);
    return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
  }
};

// A test world plus a window on it; Shot() steps one frame and reads the picture back.
class Fixture {
 public:
  explicit Fixture(const std::string& yaml, bool gles = false) {
    ok_ = world_.LoadYaml(yaml);
    if (!ok_) {
      error_ = world_.ErrorText();
      return;
    }
    WindowOptions o;
    o.width = kW;
    o.height = kH;
    o.gles = gles;
    o.frames = 1;
    options_ = o;
    ok_ = window_.Open(world_.engine(), o, error_);
  }
  // A new window and context on the same world: what a phone does when the app comes back.
  bool Reopen() {
    window_.Close();
    return ok_ = window_.Open(world_.engine(), options_, error_);
  }
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  test::TestWorld& world() { return world_; }
  // With GLOAM_TEST_SHOTS=dir set, also writes the picture there as NAME.png (for looking at).
  Image Shot(const char* name = nullptr) {
    window_.Step(1.0f / 60);
    Image im;
    window_.ReadPixels(im.px, im.w, im.h);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "in a frame on " << window_.api();
    if (const char* dir = std::getenv("GLOAM_TEST_SHOTS"); dir && name)
      host::WritePng(std::string(dir) + "/" + name + ".png", im.px, im.w, im.h);
    window_.Present();
    return im;
  }

 private:
  test::TestWorld world_;
  host::GameWindow window_;
  WindowOptions options_;
  bool ok_ = false;
  std::string error_;
};

#define OPEN_OR_FAIL(f) ASSERT_TRUE((f).ok()) << (f).error()

const char* kCamera = R"(
  - name: Camera
    tag: MainCamera
    components: {Camera: {fieldOfView: 60}}
)";

std::string Scene(const std::string& render, const std::string& objects) {
  return "render: " + render + "\nobjects:\n" + kCamera + objects;
}

// Two grey cubes side by side at z = 4; a small point light only reaches the left one.
const std::string kTwins = Scene("{ambient: [0, 0, 0], fog: false}", R"(
  - name: Left
    position: [-1.2, 0, 4]
    components: {MeshRenderer: {mesh: cube, materials: [materials/fixture_grey.yaml]}}
  - name: Right
    position: [1.2, 0, 4]
    components: {MeshRenderer: {mesh: cube, materials: [materials/fixture_grey.yaml]}}
  - name: Lamp
    position: [-1.2, 0, 2.6]
    components: {Light: {type: Point, intensity: 2, range: 1.6}}
)");

// Screen positions of the twins' front faces.
constexpr float kLeftX = 0.5f - 0.2f, kRightX = 0.5f + 0.2f, kMidY = 0.5f;

TEST(RenderPixels, LightingBrightensOnlyWhatItReachesAndDisablingItDarkens) {
  Fixture f(kTwins);
  OPEN_OR_FAIL(f);
  Image lit = f.Shot();
  const float left = lit.Luma(kLeftX, kMidY), right = lit.Luma(kRightX, kMidY);
  EXPECT_GT(left, right + 40) << "left " << left << " right " << right;
  f.world().Get<Light>("/Lamp")->SetEnabled(false);
  Image dark = f.Shot();
  EXPECT_LT(dark.Luma(kLeftX, kMidY), left - 40);
  EXPECT_NEAR(dark.Luma(kLeftX, kMidY), dark.Luma(kRightX, kMidY), 3);
}

TEST(RenderPixels, DenserFogPullsADistantPixelTowardsTheFogColour) {
  // A lit wall 25 units away; the fog colour is a distinct red.
  Fixture f(Scene("{ambient: [0.6, 0.6, 0.6], fog: true, fogColor: [0.8, 0.1, 0.1], fogDensity: 0.0}", R"(
  - name: Wall
    position: [0, 0, 25]
    scale: [40, 40, 1]
    components: {MeshRenderer: {mesh: cube, materials: [materials/fixture_grey.yaml]}}
)"));
  OPEN_OR_FAIL(f);
  // The fog colour as drawn (after the tone curve): the sky shows it where there is no geometry.
  auto distanceToFog = [&](float density) {
    RenderSettings::Get().fogDensity = density;
    Image im = f.Shot();
    const Vec3 c = im.At(0.5f, 0.5f);
    RenderSettings::Get().fogDensity = 100;  // everything is fog colour
    const Vec3 fog = f.Shot().At(0.5f, 0.5f);
    return glm::distance(c, fog);
  };
  const float none = distanceToFog(0), thin = distanceToFog(0.02f), thick = distanceToFog(0.06f);
  EXPECT_GT(none, 60);
  EXPECT_LT(thin, none - 10);
  EXPECT_LT(thick, thin - 10);
  EXPECT_LT(thick, none * 0.35f);
}

TEST(RenderPixels, AlphaZeroHidesAnObjectAndOneShowsIt) {
  Fixture f(Scene("{ambient: [1, 1, 1], fog: false}", R"(
  - name: Figure
    position: [0, 0, 3]
    components: {MeshRenderer: {mesh: cube, materials: [materials/render_ghost.yaml]}}
  - name: Back
    position: [0, 0, 6]
    scale: [20, 20, 1]
    components: {MeshRenderer: {mesh: cube, materials: [materials/fixture_grey.yaml]}}
)"));
  OPEN_OR_FAIL(f);
  Material* m = f.world().Get<MeshRenderer>("/Figure")->material();
  m->SetFloat("_Alpha", 0);
  const Vec3 hidden = f.Shot().At(0.5f, 0.5f);
  const Vec3 backdrop = f.Shot().At(0.05f, 0.1f);
  m->SetFloat("_Alpha", 1);
  const Vec3 shown = f.Shot().At(0.5f, 0.5f);
  EXPECT_LT(glm::distance(hidden, backdrop), 6) << "hidden figure still drawn";
  EXPECT_GT(glm::distance(shown, backdrop), 60) << "opaque figure not drawn";
}

// A flat, evenly bright image to judge screen effects on.
const std::string kWhiteCard = Scene("{ambient: [0, 0, 0], fog: false}", R"(
  - name: Card
    position: [0, 0, 2]
    scale: [30, 30, 1]
    components: {MeshRenderer: {mesh: cube, materials: [materials/render_bulb.yaml]}}
  - name: Volume
    components:
      PostProcessVolume:
        profile: {vignette: {intensity: 0}, colorGrading: {colorFilter: [1, 1, 1, 1]}}
)");

TEST(RenderPixels, VignetteDarkensTheCornersButNotTheCentre) {
  Fixture f(kWhiteCard);
  OPEN_OR_FAIL(f);
  Image plain = f.Shot();
  f.world().Get<PostProcessVolume>("/Volume")->profile.TryGet<VignetteSettings>()->intensity = 0.5f;
  Image vig = f.Shot();
  EXPECT_NEAR(vig.Luma(0.5f, 0.5f), plain.Luma(0.5f, 0.5f), 3);
  for (auto [x, y] : {std::pair{0.01f, 0.01f}, {0.99f, 0.01f}, {0.01f, 0.99f}, {0.99f, 0.99f}})
    EXPECT_LT(vig.Luma(x, y), plain.Luma(x, y) * 0.5f) << x << "," << y;
}

TEST(RenderPixels, RedColourFilterTintsTheImage) {
  Fixture f(kWhiteCard);
  OPEN_OR_FAIL(f);
  const Vec3 before = f.Shot().At(0.5f, 0.5f);
  f.world().Get<PostProcessVolume>("/Volume")->profile.TryGet<ColorGradingSettings>()->colorFilter = {1, 0, 0, 1};
  const Vec3 after = f.Shot().At(0.5f, 0.5f);
  EXPECT_GT(before.g, 150);
  EXPECT_NEAR(after.r, before.r, 3);
  EXPECT_LT(after.g, 3);
  EXPECT_LT(after.b, 3);
}

TEST(RenderPixels, SpotLightReadsAsABeamInFog) {
  // A spot beside the camera shines across the view into empty space: only the fog can show it.
  const std::string base = Scene("{ambient: [0, 0, 0], fog: true, fogColor: [0, 0, 0], fogDensity: 0.08}", R"(
  - name: Spot
    position: [-2, 0, 4]
    rotation: [0, 90, 0]
    components: {Light: {type: Spot, intensity: 3, range: 12, spotAngle: 25, scattering: SCATTER}}
)");
  auto shoot = [&](const char* scatter) {
    const std::string name = std::string("beam_") + scatter;
    std::string yaml = base;
    yaml.replace(yaml.find("SCATTER"), 7, scatter);
    Fixture f(yaml);
    EXPECT_TRUE(f.ok()) << f.error();
    return f.ok() ? f.Shot(name.c_str()) : Image{};
  };
  Image beam = shoot("1"), none = shoot("0");
  ASSERT_FALSE(beam.px.empty());
  ASSERT_FALSE(none.px.empty());
  EXPECT_GT(beam.Luma(0.55f, 0.5f), none.Luma(0.55f, 0.5f) + 15);
  EXPECT_LT(beam.Luma(0.5f, 0.05f), 20) << "the beam lights the whole view";
}

TEST(RenderPixels, ObjectInASpotLightShadowsTheWallBehindIt) {
  // The spot shines from the left past a ball onto the wall; the ball's shadow lands near x = 1.
  const std::string base = Scene("{ambient: [0, 0, 0], fog: false}", R"(
  - name: Wall
    position: [0, 0, 6]
    scale: [20, 20, 0.2]
    components: {MeshRenderer: {mesh: cube, materials: [materials/fixture_grey.yaml]}}
  - name: Ball
    position: [-1.5, 0, 3.5]
    components: {MeshRenderer: {mesh: sphere, materials: [materials/fixture_grey.yaml], castShadows: CAST}}
  - name: Spot
    position: [-3, 0, 2]
    rotation: [0, 45, 0]
    components: {Light: {type: Spot, intensity: 3, range: 20, spotAngle: 70, shadows: SHADOWS}}
)");
  auto shoot = [&](const char* shadows, const char* cast) {
    std::string yaml = base;
    yaml.replace(yaml.find("SHADOWS"), 7, shadows);
    yaml.replace(yaml.find("CAST"), 4, cast);
    Fixture f(yaml);
    QualitySettings::SetQualityLevel(3);  // of the fixture's engine
    EXPECT_TRUE(f.ok()) << f.error();
    return f.ok() ? f.Shot((std::string("shadow_") + shadows + "_" + cast).c_str()) : Image{};
  };
  Image with = shoot("true", "true"), without = shoot("false", "true"), uncast = shoot("true", "false");
  ASSERT_FALSE(with.px.empty());
  ASSERT_FALSE(without.px.empty());
  ASSERT_FALSE(uncast.px.empty());
  const float behind = 0.5f + (1.0f / 5.9f) / (0.57735f * 1.5f) * 0.5f;
  EXPECT_GT(without.Luma(behind, 0.5f), 40) << "the wall is lit where the shadow would fall";
  EXPECT_LT(with.Luma(behind, 0.5f), without.Luma(behind, 0.5f) * 0.3f);
  // A ball that casts no shadow leaves the wall behind it lit.
  EXPECT_NEAR(uncast.Luma(behind, 0.5f), without.Luma(behind, 0.5f), 3);
  // Away from the shadow the wall is as bright either way.
  EXPECT_NEAR(with.Luma(0.95f, 0.5f), without.Luma(0.95f, 0.5f), 3);
}

// The sample room, so the comparison covers lights, fog, beams, blending and the post pass.
std::string RoomYaml() {
  std::ifstream in(std::string(GLOAM_SOURCE_DIR) + "/content/scenes/samples/RenderTest.yaml");
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(RenderPixels, DesktopAndEmbeddedContextsDrawTheSameImage) {
  // Each at "Medium", without multisampling: edge coverage may differ between drivers.
  Image a, b;
  {
    Fixture f(RoomYaml(), false);
    OPEN_OR_FAIL(f);
    QualitySettings::SetQualityLevel(2);
    a = f.Shot("room_gl33");
  }
  {
    Fixture f(RoomYaml(), true);
    OPEN_OR_FAIL(f);
    QualitySettings::SetQualityLevel(2);
    b = f.Shot("room_gles3");
  }
  ASSERT_EQ(a.px.size(), b.px.size());
  double sum = 0;
  int maxDiff = 0;
  for (size_t i = 0; i < a.px.size(); ++i) {
    const int d = std::abs(int(a.px[i]) - int(b.px[i]));
    sum += d;
    maxDiff = std::max(maxDiff, d);
  }
  EXPECT_LT(sum / a.px.size(), 1.0);
  EXPECT_LE(maxDiff, 24);
}

// Textures read from files keep no pixels in main memory once drawn; a new context reads them back
// from the files, released ones too, and draws the same picture.
TEST(RenderPixels, ANewContextDrawsTexturesReadBackFromTheirFiles) {
  Fixture f(Scene("{ambient: [0.8, 0.8, 0.8], fog: false}", R"(
  - name: Floor
    position: [0, 0, 3]
    scale: [4, 4, 0.2]
    components: {MeshRenderer: {mesh: cube, materials: [materials/render_floor.yaml]}}
)"));
  OPEN_OR_FAIL(f);
  const Image before = f.Shot("context_before");
  Texture* tex = f.world().Get<MeshRenderer>("/Floor")->sharedMaterials[0]->mainTexture.get();
  ASSERT_TRUE(tex);
  EXPECT_FALSE(tex->inMemory());
  EXPECT_TRUE(tex->isReadable());
  tex->Apply(false, true);
  EXPECT_FALSE(tex->isReadable());
  ASSERT_TRUE(f.Reopen()) << f.error();
  const Image after = f.Shot("context_after");
  EXPECT_FALSE(tex->inMemory());
  ASSERT_EQ(before.px.size(), after.px.size());
  int maxDiff = 0, lo = 255, hi = 0;
  for (size_t i = 0; i < before.px.size(); ++i) {
    maxDiff = std::max(maxDiff, std::abs(int(before.px[i]) - int(after.px[i])));
    lo = std::min<int>(lo, after.px[i]), hi = std::max<int>(hi, after.px[i]);
  }
  EXPECT_LE(maxDiff, 1);
  EXPECT_GT(hi - lo, 20) << "the concrete's grain shows, not a flat colour";
}

// Film grain speckles a flat grey wall and moves from frame to frame, from Medium up; below, the
// wall keeps only the fixed dither.
TEST(RenderPixels, FilmGrainSpecklesAndMovesFromMediumUp) {
  const std::string yaml = Scene("{ambient: [0.3, 0.3, 0.3], fog: false}", R"(
  - name: Wall
    position: [0, 0, 5]
    scale: [30, 30, 1]
    components: {MeshRenderer: {mesh: cube, materials: [materials/fixture_grey.yaml]}}
  - name: Volume
    components: {PostProcessVolume: {profile: {grain: {intensity: 0.5}}}}
)");
  struct Case {
    int level;
    bool grain;
  } cases[] = {{0, false}, {1, false}, {2, true}, {5, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    Fixture f(yaml);
    OPEN_OR_FAIL(f);
    QualitySettings::SetQualityLevel(c.level);
    const Image a = f.Shot(), b = f.Shot(c.grain ? "grain" : nullptr);
    // Over the middle of the picture: how far pixels stray from their mean, and from the last frame.
    double sum = 0, spread = 0, moved = 0;
    int n = 0;
    for (int y = kH / 4; y < kH * 3 / 4; ++y)
      for (int x = kW / 4; x < kW * 3 / 4; ++x) sum += b.px[(size_t(y) * kW + x) * 4 + 1], ++n;
    const double mean = sum / n;
    ASSERT_GT(mean, 30);
    ASSERT_LT(mean, 200);
    for (int y = kH / 4; y < kH * 3 / 4; ++y)
      for (int x = kW / 4; x < kW * 3 / 4; ++x) {
        const size_t i = (size_t(y) * kW + x) * 4 + 1;
        spread += std::abs(b.px[i] - mean);
        moved += std::abs(int(b.px[i]) - int(a.px[i]));
      }
    spread /= n, moved /= n;
    if (c.grain) {
      EXPECT_GT(spread, 3);
      EXPECT_GT(moved, 3);
    } else {
      EXPECT_LT(spread, 1);
      EXPECT_EQ(moved, 0);
    }
  }
}

TEST(RenderPixels, LowestAndHighestQualityLevelsBothRender) {
  for (int level : {0, 5}) {
    Fixture f(kTwins);
    OPEN_OR_FAIL(f);
    QualitySettings::SetQualityLevel(level);
    Image im = f.Shot();
    EXPECT_GT(im.Luma(kLeftX, kMidY), im.Luma(kRightX, kMidY) + 40) << "level " << level;
  }
}

// The player's brightness is a gamma on the finished picture, at the lowest quality level (the
// smallest render scale, no effects in any volume) as at the default one. A graphic that follows it
// (the calibration mark) is curved the same way; the rest of the interface keeps its colours.
TEST(RenderPixels, BrightnessCurvesTheFinishedPictureAtTheLowestAndTheDefaultQuality) {
  const std::string yaml = Scene("{ambient: [0.3, 0.3, 0.3], fog: false}", R"(
  - name: Wall
    position: [0, 0, 5]
    scale: [30, 30, 1]
    components: {MeshRenderer: {mesh: cube, materials: [materials/fixture_grey.yaml]}}
  - name: Overlay
    components: {RectTransform: {}, Canvas: {}}
    children:
      - name: Mark
        components:
          RectTransform: {anchorMin: [0, 0], anchorMax: [0.25, 1], sizeDelta: [0, 0]}
          Image: {color: [0.1, 0.1, 0.1, 1], followsBrightness: true}
      - name: Panel
        components:
          RectTransform: {anchorMin: [0.75, 0], anchorMax: [1, 1], sizeDelta: [0, 0]}
          Image: {color: [0.1, 0.1, 0.1, 1]}
)");
  for (int level : {0, 2}) {
    QualitySettings::SetQualityLevel(level);
    Fixture f(yaml);
    OPEN_OR_FAIL(f);
    Screen::SetBrightness(1);
    const Image plain = f.Shot();
    const float scene = plain.At(0.5f, 0.5f).g, mark = plain.At(0.1f, 0.5f).g, panel = plain.At(0.9f, 0.5f).g;
    ASSERT_GT(scene, 20) << "level " << level;
    ASSERT_LT(scene, 200) << "level " << level;
    for (float b : {0.6f, 1.0f, 1.8f}) {
      Screen::SetBrightness(b);
      const std::string name = "brightness_q" + std::to_string(level) + "_" + std::to_string(int(b * 10));
      const Image im = f.Shot(name.c_str());
      const auto curve = [b](float v) { return 255 * std::pow(v / 255, 1 / b); };
      EXPECT_NEAR(im.At(0.5f, 0.5f).g, curve(scene), 3) << "scene, level " << level << ", brightness " << b;
      EXPECT_NEAR(im.At(0.1f, 0.5f).g, curve(mark), 3) << "mark, level " << level << ", brightness " << b;
      EXPECT_NEAR(im.At(0.9f, 0.5f).g, panel, 1) << "panel, level " << level << ", brightness " << b;
    }
  }
  QualitySettings::SetQualityLevel(3);
}

}  // namespace
