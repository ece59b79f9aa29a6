// Writes the level as the peer render scene (godot3/main.gd) reads it: the level run in a window
// exactly as `gloam --scene 1_MainGame --frames N --seed 7 --dt 1/60 --quality Q` runs it, and at
// frame `at` (default: half way) every mesh its renderers use, every active renderer with its world matrix and
// materials, every material and light, fog, ambient, the post state and the interface's draw list
// (glyph atlases as PNGs beside the file); the camera pose of every frame; and the game's render
// counters per frame.
//   peer_render_export OUT_DIR WxH [--frames N] [--at N] [--quality N]   (writes level_WxH.json)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "content/loader.h"
#include "core/engine.h"
#include "core/log.h"
#include "core/scene.h"
#include "host/window.h"
#include "render/camera.h"
#include "render/light.h"
#include "render/mesh_renderer.h"
#include "render/post_process_volume.h"
#include "render/quality_settings.h"
#include "render/render_settings.h"
#include "render/render_world.h"
#include "ui/ui_world.h"

using namespace engine;

namespace {

// Writes the 16 numbers column by column, as m[c][r] indexes column first, so a translation lands
// in the 13th to 15th numbers. Only the very first number goes without a comma. Seven significant
// digits are kept, one more than a stream's default.
std::string M(const Mat4& m) {
  std::ostringstream o;
  o.precision(7);
  o << "[";
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) o << (c || r ? "," : "") << m[c][r];
  return o.str() + "]";
}
std::string C(const Color& c) {
  std::ostringstream o;
  o.precision(6);
  o << "[" << c.r << "," << c.g << "," << c.b << "," << c.a << "]";
  return o.str();
}
// Makes a JSON string: quotes and backslashes get a backslash in front, and every other byte is
// copied unchanged. For example, a"b comes out as "a\"b".
std::string Q(const std::string& s) {
  std::string o = "\"";
  for (char ch : s) {
    if (ch == '"' || ch == '\\') o += '\\';
    o += ch;
  }
  return o + "\"";
}

// Lights per lit item of the list drawn last: what the shading pass pays per pixel.
double LightsPerLitItem(const RenderList& list) {
  int items = 0, lights = 0;
  // Unlit items count neither as items nor through their lights, so they don't pull the average
  // down.
  for (const auto* v : {&list.opaque, &list.blended})
    for (const RenderItem& d : *v)
      if (d.lit) ++items, lights += d.lightCount;
  // The cast comes before the division to keep the fraction: 5 lights over 2 lit items give 2.5. A
  // list without lit items gives 0 instead of dividing by zero.
  return items ? static_cast<double>(lights) / items : 0;
}

// Collects the export as JSON fragments, one stream per array, each holding comma-separated
// elements without the enclosing brackets, which main adds. Walking the renderers also fills the
// mesh and material streams, so the streams may be read only after Scene and Interface have run.
// Separate streams let a mesh or material be written out in the middle of a renderer's own entry.
struct Exporter {
  Engine& engine;
  std::string dir;
  int width, height;
  // Keyed by address, so a mesh shared by many renderers is written once and afterwards only
  // referred to by its id.
  std::map<const Mesh*, int> meshIds;
  std::map<const Material*, int> materialIds;
  std::ostringstream meshes, materials, renderers, lights, ui;

  int MeshId(const MeshRenderer& r) {
    const engine::Mesh* m = r.mesh.get();
    if (auto it = meshIds.find(m); it != meshIds.end()) return it->second;
    // The size before insertion is the next free id: the first mesh gets 0, the second 1. Ids
    // therefore equal the element's position in the exported array, and id 0 is also the one that
    // needs no comma.
    const int id = static_cast<int>(meshIds.size());
    meshIds[m] = id;
    meshes << (id ? "," : "") << "{\"id\":" << id << ",\"path\":" << Q(r.mesh.path()) << ",\"v\":[";
    for (size_t k = 0; k < m->vertices.size(); ++k) {
      const MeshVertex& v = m->vertices[k];
      // Eight numbers per vertex in one flat array (position, normal, uv), so vertex k starts at 8
      // * k.
      meshes << (k ? "," : "") << v.position.x << "," << v.position.y << "," << v.position.z << "," << v.normal.x
             << "," << v.normal.y << "," << v.normal.z << "," << v.uv.x << "," << v.uv.y;
    }
    meshes << "],\"i\":[";
    for (size_t k = 0; k < m->indices.size(); ++k) meshes << (k ? "," : "") << m->indices[k];
    meshes << "],\"sub\":[";
    // Each submesh is a pair of first index and index count, both counted in entries of the "i"
    // array above.
    for (size_t k = 0; k < m->subMeshes.size(); ++k)
      meshes << (k ? "," : "") << "[" << m->subMeshes[k].firstIndex << "," << m->subMeshes[k].indexCount << "]";
    meshes << "]}";
    return id;
  }

  int MaterialId(const engine::Material* mt) {
    // An empty material slot becomes -1 rather than being dropped, so the slots after it keep
    // their positions in the renderer's "mats".
    if (!mt) return -1;
    if (auto it = materialIds.find(mt); it != materialIds.end()) return it->second;
    const int id = static_cast<int>(materialIds.size());
    materialIds[mt] = id;
    // Flags such as "lit" and "blended" are written as 0 or 1, as a stream prints bools by
    // default, not as true or false.
    materials << (id ? "," : "") << "{\"id\":" << id << ",\"name\":" << Q(mt->name)
              << ",\"lit\":" << (mt->shader == MaterialShader::Lit) << ",\"color\":" << C(mt->color)
              << ",\"tex\":" << Q(mt->mainTexture ? mt->mainTexture.path() : "") << ",\"tiling\":[" << mt->tiling.x
              << "," << mt->tiling.y << "],\"emission\":" << C(mt->emission) << ",\"smoothness\":" << mt->smoothness
              << ",\"blended\":" << mt->blended() << ",\"opacity\":" << mt->opacity()
              << ",\"doubleSided\":" << mt->doubleSided;
    // The texture's size and sampling fields appear only when there is a texture; without one,
    // "tex" is an empty string and a reader must not expect these keys.
    if (const Texture* t = mt->mainTexture.get())
      materials << ",\"texw\":" << t->width() << ",\"texh\":" << t->height() << ",\"mip\":" << t->mipmaps
                << ",\"aniso\":" << t->anisoLevel << ",\"wrapRepeat\":" << (t->wrap == TextureWrap::Repeat)
                << ",\"filter\":" << static_cast<int>(t->filterMode);
    materials << "}";
    return id;
  }

  void Scene() {
    int n = 0;
    for (Component* c : engine.AllOfKind(MeshRenderer::StaticKind())) {
      auto* r = static_cast<MeshRenderer*>(c);
      // The mesh is tested for null before its submeshes are looked at, so the order of these
      // conditions matters.
      if (r->destroyRequested() || !r->isActiveAndEnabled() || !r->mesh || r->mesh->subMeshes.empty()) continue;
      const int mesh = MeshId(*r);
      // n goes up only for renderers that are written, so skipped ones leave no stray comma.
      renderers << (n++ ? "," : "") << "{\"path\":" << Q(r->object().path()) << ",\"mesh\":" << mesh
                << ",\"m\":" << M(r->transform().localToWorld()) << ",\"mats\":[";
      for (size_t k = 0; k < r->sharedMaterials.size(); ++k)
        renderers << (k ? "," : "") << MaterialId(r->sharedMaterials[k].get());
      renderers << "]}";
    }
    n = 0;
    for (Component* c : engine.AllOfKind(Light::StaticKind())) {
      auto* l = static_cast<Light*>(c);
      // Unlike renderers, lights that are switched off stay in the export, marked "enabled":0. A
      // light with zero intensity is marked the same way.
      if (l->destroyRequested()) continue;
      lights << (n++ ? "," : "") << "{\"path\":" << Q(l->object().path())
             << ",\"enabled\":" << (l->isActiveAndEnabled() && l->intensity > 0)
             << ",\"type\":" << static_cast<int>(l->type) << ",\"m\":" << M(l->transform().localToWorld())
             << ",\"color\":" << C(l->color) << ",\"intensity\":" << l->intensity << ",\"range\":" << l->range
             << ",\"spotAngle\":" << l->spotAngle << ",\"spotSoftness\":" << l->spotSoftness
             << ",\"scattering\":" << l->scattering << ",\"shadows\":" << l->shadows << "}";
    }
  }

  // The interface's batches, with the pictures they draw named by content path (glyph atlases
  // are written beside the export).
  void Interface() {
    auto* world = engine.GetSubsystem<UiWorld>();
    if (!world) return;
    // Batches carry a texture pointer but no path. Loading every PNG below textures/ builds the
    // way back from pointer to path, which relies on LoadAsset handing out the same object the
    // interface draws with.
    std::map<const Texture*, std::string> texturePaths;
    std::error_code ec;
    // With the error code passed in, a missing textures folder gives an empty walk instead of an
    // exception.
    for (auto& e : std::filesystem::recursive_directory_iterator(ContentDir() + "/textures", ec)) {
      if (e.path().extension() != ".png") continue;
      const std::string rel = std::filesystem::relative(e.path(), ContentDir()).string();
      std::string why;
      if (auto t = LoadAsset<Texture>(rel, why)) texturePaths[t.get()] = rel;
    }
    std::map<const CoverageImage*, std::string> atlasPaths;
    const UiDrawList& list = world->BuildDrawList();
    for (size_t b = 0; b < list.batches.size(); ++b) {
      const UiBatch& batch = list.batches[b];
      std::string tex;
      if (batch.kind == UiBatch::Kind::Texture && batch.texture)
        tex = texturePaths.count(batch.texture) ? texturePaths[batch.texture] : "?";
      if (batch.kind == UiBatch::Kind::Glyphs && batch.atlas) {
        if (!atlasPaths.count(batch.atlas)) {
          // The number is the count of atlases written so far, so at width 1920 the first is
          // ui_atlas1920_0.png and the next ui_atlas1920_1.png.
          const std::string name = "ui_atlas" + std::to_string(width) + "_" + std::to_string(atlasPaths.size()) + ".png";
          // Coverage is one byte per pixel; it becomes the alpha of a white pixel, so coverage 128
          // is stored as 255, 255, 255, 128 and the vertex colour can tint it.
          std::vector<uint8_t> rgba(batch.atlas->pixels.size() * 4);
          for (size_t k = 0; k < batch.atlas->pixels.size(); ++k)
            rgba[4 * k] = rgba[4 * k + 1] = rgba[4 * k + 2] = 255, rgba[4 * k + 3] = batch.atlas->pixels[k];
          host::WritePng(dir + "/" + name, rgba, batch.atlas->width, batch.atlas->height);
          atlasPaths[batch.atlas] = name;
        }
        tex = atlasPaths[batch.atlas];
      }
      ui << (b ? "," : "") << "{\"kind\":" << static_cast<int>(batch.kind) << ",\"tex\":" << Q(tex) << ",\"tris\":[";
      // Indices are resolved here: each one writes its whole vertex as eight numbers, so a
      // triangle takes 24 and shared corners are repeated.
      for (uint32_t k = 0; k < batch.indexCount; ++k) {
        const UiVertex& v = list.vertices[list.indices[batch.firstIndex + k]];
        ui << (k ? "," : "") << v.position.x << "," << v.position.y << "," << v.uv.x << "," << v.uv.y << ","
           << v.color.r << "," << v.color.g << "," << v.color.b << "," << v.color.a;
      }
      ui << "]}";
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: peer_render_export OUT_DIR WxH [--frames N] [--at N] [--quality N]\n");
    return 2;
  }
  const std::string dir = argv[1];
  int width = 0, height = 0, frames = 600, at = -1, quality = 2;
  if (std::sscanf(argv[2], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) {
    std::fprintf(stderr, "peer_render_export: size '%s' is not WxH\n", argv[2]);
    return 2;
  }
  // Arguments are read in pairs: a last flag without a value is ignored, and an unknown flag is
  // skipped together with its value.
  for (int i = 3; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    const int v = std::atoi(argv[i + 1]);
    if (flag == "--frames") frames = v;
    else if (flag == "--at") at = v;
    else if (flag == "--quality") quality = v;
  }
  // Frames count from 1 here, so the default -1, a 0 or a number past the end all fall back to the
  // middle; a run of one frame gives 1.
  if (at < 1 || at > frames) at = (frames + 1) / 2;  // 300 of the usual 600
  Log::SetTerminalEnabled(false);
  if (!InstallContent(ContentDir())) return 1;
  EngineOptions eo;
  eo.seed = 7;
  eo.seedSet = true;
  Engine engine(eo);
  if (!engine.scenes().LoadNow("1_MainGame")) return 1;
  QualitySettings::HoldLevel(quality);
  host::GameWindow window;
  WindowOptions wo;
  wo.width = width, wo.height = height, wo.frames = frames, wo.vsync = false;
  std::string error;
  if (!window.Open(engine, wo, error)) {
    std::fprintf(stderr, "peer_render_export: %s\n", error.c_str());
    return 1;
  }
  // The folder has to exist before the loop, as Interface writes the atlas images into it during
  // the exported frame.
  std::filesystem::create_directories(dir);
  auto* world = engine.GetSubsystem<RenderWorld>();
  Exporter x{engine, dir, width, height};
  std::ostringstream cameras, stats;
  std::string scene;
  for (int i = 0; i < frames; ++i) {
    window.PumpEvents();
    window.Step(1.0f / 60);
    window.Present();
    Camera* cam = Camera::main();
    if (cam) cameras << (i ? "," : "") << M(cam->transform().localToWorld());
    const RenderStats& s = world->stats;
    stats << (i ? "," : "") << "[" << s.drawCalls << "," << s.triangles << "," << s.objects << "," << s.lights << ","
          << LightsPerLitItem(world->list()) << "]";
    // i counts from 0, so frame 300 is exported when i is 299. The other frames add only their
    // camera pose and counters, and the loop runs on after the export to collect the rest.
    if (i + 1 != at || !cam) continue;
    x.Scene();
    x.Interface();
    const PostProcessState pp = PostProcessVolume::Evaluate();
    std::ostringstream o;
    o.precision(7);
    // The object is left open at the end of this text: the per-frame arrays are complete only
    // after the loop, and the closing brace is written with them.
    o << "{\"frame\":" << at << ",\"width\":" << window.width() << ",\"height\":" << window.height()
      << ",\"quality\":" << quality << ",\"camera\":{\"m\":" << M(cam->transform().localToWorld())
      << ",\"fov\":" << cam->fieldOfView << ",\"near\":" << cam->nearClipPlane << ",\"far\":" << cam->farClipPlane
      << ",\"bg\":" << C(cam->backgroundColor) << "}"
      << ",\"fog\":{\"on\":" << RenderSettings::Get().fog << ",\"color\":" << C(RenderSettings::Get().fogColor)
      << ",\"density\":" << RenderSettings::Get().fogDensity << "},\"ambient\":" << C(RenderSettings::Get().ambientLight)
      << ",\"post\":{\"vignette\":" << pp.vignette << ",\"vignetteSmooth\":" << pp.vignetteSmoothness
      << ",\"lens\":" << pp.lensDistortion << ",\"chroma\":" << pp.chromaticAberration
      << ",\"filter\":" << C(pp.colorFilter) << ",\"exposure\":" << pp.postExposure
      << ",\"saturation\":" << pp.saturation << ",\"contrast\":" << pp.contrast << "}"
      << ",\"meshes\":[" << x.meshes.str() << "],\"materials\":[" << x.materials.str() << "],\"renderers\":["
      << x.renderers.str() << "],\"lights\":[" << x.lights.str() << "],\"ui\":[" << x.ui.str() << "]";
    scene = o.str();
  }
  window.Close();
  // Empty when the chosen frame had no main camera, or when no frame ran at all, as with --frames
  // 0.
  if (scene.empty()) {
    std::fprintf(stderr, "peer_render_export: the level had no camera at frame %d\n", at);
    return 1;
  }
  const std::string out = dir + "/level_" + std::to_string(width) + "x" + std::to_string(height) + ".json";
  std::ofstream f(out);
  f << scene << ",\"cameras\":[" << cameras.str() << "],\"frameStats\":[" << stats.str() << "]}\n";
  // A failed open leaves the stream in the same failed state as a failed write, so one check
  // covers both.
  if (!f) {
    std::fprintf(stderr, "peer_render_export: cannot write %s\n", out.c_str());
    return 1;
  }
  std::printf("peer_render_export: wrote %s\n", out.c_str());
  return 0;
}
