// Render models without a device: gradients, materials and instances, meshes, cameras, scene
// render settings, quality levels, post-processing profiles, textures and sprites.
#include <gtest/gtest.h>

#include "content/files.h"

#include "render/camera.h"
#include "render/gradient.h"
#include "render/light.h"
#include "render/material.h"
#include "render/mesh.h"
#include "render/mesh_renderer.h"
#include "render/post_process_volume.h"
#include "render/quality_settings.h"
#include "render/render_settings.h"
#include "render/sprite.h"
#include "render/texture.h"
#include "input/input.h"
#include "support/test_world.h"

using namespace engine;

namespace {

// Compares all four channels, alpha included, with a small tolerance because blended values are
// rarely exact in floating point.
void ExpectColor(const Color& got, const Color& want, const char* what) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-4f) << what << " channel " << i;
}

TEST(Gradient, EvaluatesBlendAndFixedKeysInAnyOrder) {
  Gradient g;
  g.colorKeys = {{{0, 0, 1, 1}, 1.0f}, {{1, 0, 0, 1}, 0.0f}};  // unsorted on purpose
  g.alphaKeys = {{1.0f, 0.0f}, {0.0f, 1.0f}};
  struct Case {
    GradientMode mode;
    float t;
    Color want;
  } cases[] = {
      {GradientMode::Blend, 0.0f, {1, 0, 0, 1}},     {GradientMode::Blend, 0.25f, {0.75f, 0, 0.25f, 0.75f}},
      {GradientMode::Blend, 1.0f, {0, 0, 1, 0}},     {GradientMode::Blend, -3.0f, {1, 0, 0, 1}},
      {GradientMode::Blend, 7.0f, {0, 0, 1, 0}},     {GradientMode::Fixed, 0.5f, {0, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    g.mode = c.mode;
    ExpectColor(g.Evaluate(c.t), c.want, "gradient");
  }
  // With no keys at all the result is opaque white, so an unset gradient leaves a colour
  // multiplied by it unchanged.
  ExpectColor(Gradient{}.Evaluate(0.3f), {1, 1, 1, 1}, "empty gradient");
}

TEST(Gradient, ReadsFromContent) {
  test::TestWorld w;
  // A Gradient record inside any component works the same; the light toolkit's records hold one.
  std::vector<ContentError> errors;
  LoadContext ctx;
  Gradient g;
  Node n;
  ContentError syntax;
  ASSERT_TRUE(ParseYaml("{colorKeys: [{color: [0, 1, 0], time: 0.5}], mode: Fixed}", "g.yaml", n, syntax));
  // The codec is called directly on the parsed node, so the record is read without any component
  // around it.
  FieldCodec<Gradient>::Read(n, g, ctx);
  ASSERT_FALSE(ctx.failed());
  ASSERT_EQ(g.colorKeys.size(), 1u);
  EXPECT_EQ(g.mode, GradientMode::Fixed);
  // The time lies past the only key, which still applies. Alpha is 1 although the content gives
  // neither a fourth colour number nor any alpha keys.
  ExpectColor(g.Evaluate(0.9f), {0, 1, 0, 1}, "single key");
}

// Opacity is the colour's alpha times _Alpha: 0.5 * 0.5 = 0.25, and the material then counts as
// blended. A name that was never set reads as 0, except _Alpha, which reads as 1; otherwise a
// plain material would be invisible.
TEST(Material, NamedFloatsAndOpacity) {
  std::string error;
  auto m = Material::Parse("color: [1, 1, 1, 0.5]\nfloats: {_Alpha: 0.5, _Glow: 2}\n", "m.yaml", error);
  ASSERT_TRUE(m) << error;
  EXPECT_FLOAT_EQ(m->GetFloat("_Glow"), 2);
  EXPECT_FLOAT_EQ(m->GetFloat("_Missing"), 0);
  EXPECT_FLOAT_EQ(m->opacity(), 0.25f);
  EXPECT_TRUE(m->blended());
  // The product would be 0.5 * -0.2 = -0.1; opacity stops at 0 instead of going negative.
  m->SetFloat("_Alpha", -0.2f);  // a fade may overshoot below zero on its last frame
  EXPECT_FLOAT_EQ(m->opacity(), 0);
  Material plain;
  EXPECT_FLOAT_EQ(plain.GetFloat("_Alpha"), 1) << "unset _Alpha reads as fully opaque";
  EXPECT_FALSE(plain.blended());
}

// The unknown key stands on the second line, so the message must hold the path followed by ":2" as
// well as the key itself. The last case gives a list where named values are needed.
TEST(Material, FileErrorsNameTheLine) {
  std::string error;
  EXPECT_FALSE(Material::Parse("color: [1, 1, 1]\nshine: 3\n", "content/materials/x.yaml", error));
  EXPECT_NE(error.find("content/materials/x.yaml:2"), std::string::npos) << error;
  EXPECT_NE(error.find("shine"), std::string::npos) << error;
  EXPECT_FALSE(Material::Parse("floats: [1, 2]\n", "y.yaml", error));
}

TEST(MeshRenderer, InstanceChangesStayOnTheirObject) {
  test::TestWorld w;
  ASSERT_TRUE(w.LoadYaml(R"(
objects:
  - name: A
    components: {MeshRenderer: {mesh: cube, materials: [materials/render_ghost.yaml, materials/render_wall.yaml, materials/render_wall.yaml]}}
  - name: B
    components: {MeshRenderer: {mesh: cube, materials: [materials/render_ghost.yaml]}}
)")) << w.ErrorText();
  auto* a = w.Get<MeshRenderer>("/A");
  auto* b = w.Get<MeshRenderer>("/B");
  ASSERT_EQ(a->sharedMaterial(), b->sharedMaterial()) << "the same file is one shared material";
  // The first call to material() gives A its own instance and puts it in slot 0 of A's list, as
  // the last check shows. B keeps the shared material, so it must still read 0.7 after A's value
  // becomes 0.1.
  Material* mine = a->material();
  EXPECT_EQ(a->material(), mine) << "a second call returns the same instance";
  mine->SetFloat("_Alpha", 0.1f);
  EXPECT_FLOAT_EQ(b->sharedMaterial()->GetFloat("_Alpha"), 0.7f);
  // Replacing one slot of the list keeps the others.
  auto list = a->sharedMaterials;
  // Slots 1 and 2 of A name the same file. Keeping slot 1 aside shows that replacing slot 2 does
  // not also change its twin.
  auto other = a->sharedMaterials[1];
  list[2] = b->sharedMaterials[0];
  // The list was copied after the instance was made, so it carries that instance in slot 0. A copy
  // taken earlier would put the shared material back.
  a->SetMaterials(list);
  EXPECT_EQ(a->sharedMaterials[2].get(), b->sharedMaterial());
  EXPECT_EQ(a->sharedMaterials[1].get(), other.get());
  EXPECT_EQ(a->sharedMaterials[0].get(), mine);
}

// A mesh name that is not known fails the load itself, and the message names it, rather than
// leaving an object that draws nothing.
TEST(MeshRenderer, UnknownMeshIsALoadError) {
  test::TestWorld w;
  EXPECT_FALSE(w.LoadYaml("objects:\n  - name: A\n    components: {MeshRenderer: {mesh: teapot}}\n"));
  EXPECT_NE(w.ErrorText().find("teapot"), std::string::npos) << w.ErrorText();
}

// The plane lies flat in x and z, while the quad stands upright in x and y, so each has one axis
// of zero size. The index checks then make sure that the list forms whole triangles and never
// points past the vertices.
TEST(Mesh, PrimitiveSizes) {
  struct Case {
    const char* name;
    Vec3 size;
  } cases[] = {{"cube", {1, 1, 1}},   {"plane", {10, 0, 10}},  {"quad", {1, 1, 0}},
               {"sphere", {1, 1, 1}}, {"capsule", {1, 2, 1}},  {"cylinder", {1, 2, 1}}};
  for (const Case& c : cases) {
    auto m = Mesh::Primitive(c.name);
    ASSERT_TRUE(m) << c.name;
    const Vec3 size = m->boundsMax() - m->boundsMin();
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(size[i], c.size[i], 1e-3f) << c.name << " axis " << i;
    EXPECT_EQ(m->indices.size() % 3, 0u);
    for (uint32_t i : m->indices) ASSERT_LT(i, m->vertices.size()) << c.name;
  }
  EXPECT_FALSE(Mesh::Primitive("teapot"));
}

TEST(Mesh, PrimitiveFacesPointOutwards) {
  // Each triangle's winding (front faces counter-clockwise on screen) must agree with its normal.
  for (const char* name : {"cube", "plane", "quad", "sphere", "capsule", "cylinder"}) {
    auto m = Mesh::Primitive(name);
    for (size_t i = 0; i < m->indices.size(); i += 3) {
      const MeshVertex &a = m->vertices[m->indices[i]], &b = m->vertices[m->indices[i + 1]],
                       &c = m->vertices[m->indices[i + 2]];
      // The edges are crossed in the order c, b because z points away from the viewer here. For a
      // = (0,0,0), b = (1,0,0), c = (1,1,0), counter-clockwise on screen, the result is (0,0,-1),
      // towards a viewer looking along +z.
      const Vec3 n = glm::cross(c.position - a.position, b.position - a.position);
      // A triangle with almost no area has no usable direction, so it cannot be judged.
      if (glm::length(n) < 1e-8f) continue;
      // Vertex normals on round shapes differ from the face's own, so their sum is used and only
      // has to lie on the same side.
      ASSERT_GT(glm::dot(n, a.normal + b.normal + c.normal), 0) << name << " triangle " << i / 3;
    }
  }
}

// Each usemtl starts a new sub-mesh. The four-cornered face is split into two triangles, hence 6
// indices. Negative indices count back from the latest vertex: with four vertices, -4 -2 -1 means
// 1 3 4, one triangle. A face that names vertices not yet given is an error with its line number.
TEST(Mesh, ObjFilesWithGroupsAndNegativeIndices) {
  std::string error;
  auto m = Mesh::ParseObj("v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nusemtl a\nf 1 2 3 4\nusemtl b\nf -4 -2 -1\n", error);
  ASSERT_TRUE(m) << error;
  EXPECT_EQ(m->subMeshes.size(), 2u);
  EXPECT_EQ(m->subMeshes[0].indexCount, 6u);
  EXPECT_EQ(m->subMeshes[1].indexCount, 3u);
  EXPECT_FALSE(Mesh::ParseObj("v 0 0 0\nf 1 2 3\n", error));
  EXPECT_NE(error.find("line 2"), std::string::npos) << error;
}

// The untagged camera stays enabled throughout and must never stand in for the tagged one: the
// answer is null instead.
TEST(Camera, MainCameraIsTheEnabledOneTaggedMainCamera) {
  test::TestWorld w;
  ASSERT_TRUE(w.LoadYaml(R"(
objects:
  - name: Other
    components: {Camera: {}}
  - name: Main
    tag: MainCamera
    components: {Camera: {fieldOfView: 70}}
)")) << w.ErrorText();
  auto* main = w.Get<Camera>("/Main");
  EXPECT_EQ(Camera::main(), main);
  main->SetEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
  // Enabled again first, so that the inactive object is the only reason for the next null.
  main->SetEnabled(true);
  w.Find("/Main")->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST(Camera, ProjectsToScreenPixelsWithYUp) {
  test::TestWorld w;
  auto* cam = w.Make<Camera>("Cam");
  Screen::Set(1920, 1080, 0);
  // The x and y results are pixels, with the middle of 1920 by 1080 at (960, 540); z is the
  // distance in front of the camera in world units.
  const Vec3 centre = cam->WorldToScreenPoint({0, 0, 5});
  EXPECT_NEAR(centre.x, 960, 0.01f);
  EXPECT_NEAR(centre.y, 540, 0.01f);
  EXPECT_NEAR(centre.z, 5, 1e-4f);
  const Vec3 upRight = cam->WorldToScreenPoint({1, 1, 5});
  EXPECT_GT(upRight.x, 960);
  EXPECT_GT(upRight.y, 540);
  cam->transform().SetEulerAngles({0, 90, 0});  // now looking along +x
  EXPECT_NEAR(cam->forward().x, 1, 1e-5f);
  // The reverse direction: the screen's centre at depth 3, seen from the origin along +x, is the
  // world point (3, 0, 0).
  const Vec3 back = cam->ScreenToWorldPoint({960, 540, 3});
  EXPECT_NEAR(glm::distance(back, Vec3{3, 0, 0}), 0, 1e-3f);
}

TEST(RenderSettings, SceneSectionAppliesOnActivationAndResetsWithoutOne) {
  test::TestWorld w;
  ASSERT_TRUE(w.LoadYaml("render: {fog: true, fogDensity: 0.2, fogColor: [1, 0, 0]}\nobjects: []\n")) << w.ErrorText();
  EXPECT_TRUE(RenderSettings::Get().fog);
  EXPECT_FLOAT_EQ(RenderSettings::Get().fogDensity, 0.2f);
  RenderSettings::Get().fogDensity = 0.05f;  // game code sets it (the win)
  EXPECT_FLOAT_EQ(RenderSettings::Get().fogDensity, 0.05f);
  // Loading a scene without a render section must bring back the defaults, or fog from the
  // previous scene would leak into this one.
  ASSERT_TRUE(w.LoadYaml("objects: []\n"));
  EXPECT_FALSE(RenderSettings::Get().fog);
  EXPECT_FALSE(w.LoadYaml("render: {fogDensity: -1}\nobjects: []\n"));
  // An unknown key is refused like the negative density above, so a misspelt setting cannot pass
  // unnoticed.
  EXPECT_FALSE(w.LoadYaml("render: {fogDenisty: 1}\nobjects: []\n"));
}

// An id is what gets stored, an index is a place in the table, and the two are converted through
// IndexOf and IdAt. Changing the id of an existing level would change what a stored setting
// selects.
TEST(QualitySettings, OneNamedTableWhoseStoredIdsKeepTheirMeaning) {
  test::TestWorld w;
  // What players' stored settings mean: a level added later takes a new id, wherever it stands.
  const std::pair<int, const char*> stored[] = {{0, "Very Low"}, {1, "Low"},       {2, "Medium"},
                                                {3, "High"},     {4, "Very High"}, {5, "Ultra"}};
  for (const auto& [id, name] : stored) {
    EXPECT_STREQ(QualitySettings::level(id).name, name);
    const int index = QualitySettings::IndexOf(id);
    EXPECT_EQ(QualitySettings::IdAt(index), id);
    EXPECT_EQ(QualitySettings::names()[index], name) << "the dropdown lists the table";
  }
  EXPECT_EQ(QualitySettings::levels().size(), QualitySettings::names().size());
  // This has to come before the SetQualityLevel calls below, which change the current level.
  EXPECT_STREQ(QualitySettings::current().name, "Medium") << "an engine starts at the start level";
  EXPECT_STREQ(QualitySettings::level(QualitySettings::kSettingsFallbackLevel).name, "High");
  // The table runs from cheapest to dearest: neither value may drop from one level to the next,
  // though neighbours may be equal.
  for (size_t i = 1; i < QualitySettings::levels().size(); ++i) {
    const QualityLevel &lo = QualitySettings::levels()[i - 1], &hi = QualitySettings::levels()[i];
    EXPECT_LE(lo.renderScale, hi.renderScale) << hi.name;
    EXPECT_LE(lo.pixelLightCount, hi.pixelLightCount) << hi.name;
  }
  struct Case {
    int set, applied;
    bool warns;
  } cases[] = {{0, 0, false}, {5, 5, false}, {9, 5, true}, {-1, 0, true}};
  for (const Case& c : cases) {
    // Cleared for each case, so a warning from the one before is not counted. Values out of range
    // are clamped and logged: 9 becomes 5 and -1 becomes 0.
    w.logs.lines.clear();
    QualitySettings::SetQualityLevel(c.set);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), c.applied) << c.set;
    EXPECT_EQ(!w.logs.lines.empty(), c.warns) << c.set;
  }
}

TEST(PostProcessVolume, ProfileHoldsOnlyTheEffectsGivenAndBlendsByWeight) {
  test::TestWorld w;
  ASSERT_TRUE(w.LoadYaml(R"(
objects:
  - name: V
    components:
      PostProcessVolume:
        weight: 0.5
        profile: {vignette: {intensity: 0.4}, colorGrading: {colorFilter: [1, 0, 0, 1]}}
)")) << w.ErrorText();
  auto* v = w.Get<PostProcessVolume>("/V");
  ASSERT_TRUE(v->profile.TryGet<VignetteSettings>());
  EXPECT_FLOAT_EQ(v->profile.TryGet<VignetteSettings>()->intensity, 0.4f);
  EXPECT_FALSE(v->profile.TryGet<LensDistortionSettings>());
  EXPECT_FALSE(v->profile.TryGet<ChromaticAberrationSettings>());
  ASSERT_TRUE(v->profile.TryGet<ColorGradingSettings>());
  // Weight 0.5 goes halfway from no effect to the profile: the vignette is 0.4 * 0.5 = 0.2, and
  // the filter's green and blue fall from 1 to 0.5.
  PostProcessState s = PostProcessVolume::Evaluate();
  EXPECT_FLOAT_EQ(s.vignette, 0.2f);
  ExpectColor(s.colorFilter, {1, 0.5f, 0.5f, 1}, "half-weight filter");
  v->profile.TryGet<VignetteSettings>()->intensity = 0;
  // Zero vignette alone would not be neutral, since the red filter is still in the profile; the
  // disabled volume has to drop out entirely.
  v->SetEnabled(false);
  EXPECT_TRUE(PostProcessVolume::Evaluate().Neutral());
}

TEST(Texture, PixelsFilteringAndReleasingTheReadableCopy) {
  Texture t(4, 2);
  t.SetPixel(1, 1, {1, 0, 0, 1});
  ExpectColor(t.GetPixel(1, 1), {1, 0, 0, 1}, "set pixel");
  // Reading outside the 4 by 2 pixels gives transparent black; it neither wraps nor clamps to the
  // edge.
  ExpectColor(t.GetPixel(9, 9), {0, 0, 0, 0}, "outside");
  t.filterMode = FilterMode::Trilinear;
  t.anisoLevel = 16;
  // Taken after the filter settings change, so the rise checked below comes from Apply alone.
  const uint64_t v = t.version();
  t.Apply(false, false);
  EXPECT_GT(t.version(), v);
  EXPECT_TRUE(t.isReadable());
  t.Apply(false, true);  // no device: nothing to wait for, the copy goes at once
  EXPECT_FALSE(t.isReadable());
  t.Apply(false, true);  // nothing left to send; harmless
  std::string error;
  EXPECT_FALSE(Texture::Decode(reinterpret_cast<const uint8_t*>("nope"), 4, error));
  EXPECT_FALSE(error.empty());
}

// A texture from a file gives its pixels back from the file once the device let them go; an edited
// one keeps them, since the file no longer holds what it shows.
TEST(Texture, UploadedFileTexturesReadBackFromTheFileAndEditedOnesKeepTheirPixels) {
  std::string error;
  const std::string file = ContentPath("textures/grime.png");
  auto t = Texture::LoadAsset(file, "textures/grime.png", error);
  ASSERT_TRUE(t) << error;
  const Color c = t->GetPixel(5, 7);
  // Called by hand here, as no device exists to report that it has taken the pixels. The texture
  // stays readable although nothing is in memory, because the file can supply the pixels again.
  t->Uploaded();
  EXPECT_FALSE(t->inMemory());
  EXPECT_TRUE(t->isReadable());
  ExpectColor(t->GetPixel(5, 7), c, "read back from the file");
  t->SetPixel(5, 7, {1, 0, 1, 1});
  t->Uploaded();
  EXPECT_TRUE(t->inMemory());
  ExpectColor(t->GetPixel(5, 7), {1, 0, 1, 1}, "edited");
  auto made = std::make_shared<Texture>(2, 2);
  made->Uploaded();
  EXPECT_TRUE(made->inMemory()) << "made in code: no file to read it back from";
  // A run that never draws keeps no decoded copy from the load, yet reads the same pixels, and a
  // broken file is still an error at load.
  Texture::KeepDecodedPixels(false);
  auto lean = Texture::LoadAsset(file, "textures/grime.png", error);
  auto broken = Texture::LoadAsset(ContentPath("scenes/1_MainGame.yaml"), "scenes/1_MainGame.yaml", error);
  // The switch is static and so shared by the whole program. It is put back before the ASSERT
  // below, which leaves the test on failure and would otherwise keep it off for later tests.
  Texture::KeepDecodedPixels(true);
  ASSERT_TRUE(lean) << error;
  EXPECT_FALSE(lean->inMemory());
  ExpectColor(lean->GetPixel(5, 7), c, "read from the file when asked");
  EXPECT_FALSE(broken);
}

TEST(Sprite, BoundsInTheSpritesOwnUnits) {
  // The second argument is pixels per unit: 400 by 300 pixels at 100 gives 4 by 3 units.
  auto s = Sprite::Create(std::make_shared<Texture>(400, 300), 100);
  const Bounds b = s->bounds();
  EXPECT_FLOAT_EQ(b.size().x, 4);
  EXPECT_FLOAT_EQ(b.size().y, 3);
}

TEST(Light, FieldsFromContent) {
  test::TestWorld w;
  ASSERT_TRUE(w.LoadYaml(R"(
objects:
  - name: L
    components: {Light: {type: Spot, intensity: 2, range: 5, spotAngle: 40, color: [1, 0.5, 0]}}
)")) << w.ErrorText();
  auto* l = w.Get<Light>("/L");
  EXPECT_EQ(l->type, LightType::Spot);
  EXPECT_FLOAT_EQ(l->intensity, 2);
  EXPECT_FLOAT_EQ(l->range, 5);
  EXPECT_FLOAT_EQ(l->spotAngle, 40);
  // The content does not mention it, so a light is on by default.
  EXPECT_TRUE(l->enabled());
  // A type outside the known names fails the load instead of falling back to some default kind of
  // light.
  EXPECT_FALSE(w.LoadYaml("objects:\n  - name: L\n    components: {Light: {type: Laser}}\n"));
}

}  // namespace
