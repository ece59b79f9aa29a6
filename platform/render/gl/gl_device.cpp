// The GL back end: resource uploads, the forward scene pass, the sky and beam pass, the post pass.
#include "render/gl/gl_device.h"

#include <epoxy/gl.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <map>

#include "content/files.h"
#include "core/log.h"
#include "render/camera.h"
#include "render/gl/gl_shaders.h"
#include "render/light.h"
#include "render/material.h"
#include "render/mesh.h"
#include "render/mesh_renderer.h"
#include "render/post_process_volume.h"
#include "render/quality_settings.h"
#include "render/render_settings.h"
#include "render/sprite.h"
#include "render/text_mesh.h"
#include "render/texture.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace engine::gl {

namespace {

// The baked font holds ASCII 32..127; anything else (bytes of UTF-8 text too, whether char is
// signed or not) draws as a question mark.
int Printable(char ch) {
  // Callers subtract 32 to index the 96 baked glyphs, so the result has to stay within 32..127.
  const unsigned char c = static_cast<unsigned char>(ch);
  return c < 32 || c >= 128 ? '?' : c;
}

// The device whose Init last succeeded, not owned. The destructor compares itself with it before
// taking down the release hooks.
GlDevice* g_current = nullptr;

// Device names freed from destructors are deleted at the next frame, inside the context.
std::vector<GLuint> g_deadTextures;
std::vector<GLuint> g_deadBuffers;
std::vector<GLuint> g_deadArrays;

// GlDevice::Init installs these two as the release hooks. They queue names without touching GL, so
// they can run while no context is current; FlushDead does the deleting.
void ReleaseTexture(uint32_t name) { g_deadTextures.push_back(name); }
void ReleaseMesh(uint32_t vao, uint32_t vbo, uint32_t ibo) {
  g_deadArrays.push_back(vao);
  g_deadBuffers.push_back(vbo);
  g_deadBuffers.push_back(ibo);
}

// Returns 0 on failure, with the stage and the driver's log in `error` and the shader object
// already deleted. On success the caller owns the shader.
GLuint Compile(GLenum type, const std::string& src, std::string& error) {
  GLuint s = glCreateShader(type);
  const char* p = src.c_str();
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

// Leaves the new texture bound on the active unit, which Font and EnsureShadowMap rely on to go on
// configuring it. Level 0 alone is allocated, so a caller asking for a mipmapped minifying filter
// has to generate the chain afterwards.
uint32_t MakeTexture2D(int w, int h, uint32_t internalFormat, uint32_t format, uint32_t type, const void* pixels,
                       int minFilter, int magFilter) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), w, h, 0, format, type, pixels);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}

// Both stages are compiled with the same defines. Returns 0 with `error` set on failure, after
// freeing whatever was created on the way.
uint32_t Link(ShaderSource vs, ShaderSource fs, bool gles, std::string& error, const std::string& defines) {
  GLuint v = Compile(GL_VERTEX_SHADER, ShaderText(vs, gles, defines), error);
  if (!v) return 0;
  GLuint f = Compile(GL_FRAGMENT_SHADER, ShaderText(fs, gles, defines), error);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  // Attribute bindings take effect at link time, so this has to come before glLinkProgram.
  // Location 0 is where the mesh and text vertex arrays supply the position.
  glBindAttribLocation(p, 0, "aPos");
  glLinkProgram(p);
  // A shader still attached to a program is merely marked for deletion here and goes away with the
  // program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error = std::string("link: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

namespace {

// Approximates the sRGB curve with a power of 2.2, so 0.5 becomes about 0.218. Negative channels
// are raised to 0 first, because a negative base with a fractional exponent gives NaN. Values
// above 1 stay above 1, and alpha is dropped.
Vec3 ToLinear(const Color& c) {
  return {std::pow(std::max(c.r, 0.0f), 2.2f), std::pow(std::max(c.g, 0.0f), 2.2f),
          std::pow(std::max(c.b, 0.0f), 2.2f)};
}

// Locations of the fog, beam and shadow uniforms that the scene, sky and beam programs are asked
// for alike. A name a program does not use yields -1, which GL ignores on upload, so one struct
// and one SetFogUniforms serve them all.
struct FogUniforms {
  GLint camPos, fog, scatter, beamCount, beamSteps, beamPos, beamColor, beamSpot, beamSpot2, shadowMatrix, shadowMap;
  void Find(GLuint p) {
    shadowMatrix = glGetUniformLocation(p, "uShadowMatrix");
    shadowMap = glGetUniformLocation(p, "uShadowMap");
    camPos = glGetUniformLocation(p, "uCamPos");
    fog = glGetUniformLocation(p, "uFog");
    scatter = glGetUniformLocation(p, "uScatter");
    beamCount = glGetUniformLocation(p, "uBeamCount");
    beamSteps = glGetUniformLocation(p, "uBeamSteps");
    beamPos = glGetUniformLocation(p, "uBeamPos");
    beamColor = glGetUniformLocation(p, "uBeamColor");
    beamSpot = glGetUniformLocation(p, "uBeamSpot");
    beamSpot2 = glGetUniformLocation(p, "uBeamSpot2");
  }
};

// Frustum planes of a view-projection, normalised (inside: dot(n, p) + w >= 0).
void ExtractPlanes(const Mat4& viewProj, Vec4 planes[6]) {
  // glm stores columns; after the transpose m[i] is row i of the matrix. Adding a row to or
  // subtracting it from the w row gives left, right, bottom, top, near and far in that order.
  const glm::mat4 m = glm::transpose(viewProj);
  planes[0] = m[3] + m[0], planes[1] = m[3] - m[0], planes[2] = m[3] + m[1];
  planes[3] = m[3] - m[1], planes[4] = m[3] + m[2], planes[5] = m[3] - m[2];
  // Dividing all four components by the normal's length turns dot(n, p) + w into a distance in
  // world units, which SphereVisible compares with a radius.
  for (int i = 0; i < 6; ++i) planes[i] /= glm::length(Vec3(planes[i]));
}
// Errs towards visible: a sphere near a frustum corner can lie outside and still pass all six
// tests.
bool SphereVisible(const Vec4 planes[6], const Vec3& c, float r) {
  for (int i = 0; i < 6; ++i)
    if (glm::dot(Vec3(planes[i]), c) + planes[i].w < -r) return false;
  return true;
}

// One light as the shaders take it.
struct GpuLight {
  // pos.w tells the kind: 0 spot, 1 directional, 2 point. pos.xyz is the position, or the
  // direction towards the light when directional. color holds linear radiance and 1 / range, spot
  // the axis and the cosine of the outer half-angle, spot2.x the cosine of the inner one, and
  // spot2.y is 1 for the light that owns the shadow map.
  Vec4 pos, color, spot, spot2;
  // For picking per object.
  Vec3 position;
  // `strength` ranks lights on the CPU. In the beam list it is also scaled by scattering and by
  // closeness to the camera.
  float range = 0, strength = 0;
  bool directional = false;
};

// One draw call's worth of state, gathered and consumed within a single RenderFrame, so the raw
// pointers own nothing. Sprites and text have no material. Text also has no mesh or submesh; a
// nonzero textCount marks it and selects its range of the text buffer.
struct DrawItem {
  const Mesh* mesh;
  const SubMesh* sub;
  const Material* material;
  Mat4 model;
  Vec4 uvTransform;
  Color color;
  int texMode;  // 0 none, 1 texture, 2 glyph coverage
  const Texture* texture;
  GLuint rawTexture;  // glyph atlases
  bool lit, cull, blended;
  float depth;        // distance to the camera, for sorting
  Vec3 center;
  Vec3 extents;  // world box half-size, for which lights reach it
  float radius;
  uint32_t textFirst, textCount;  // glyph vertices in the text buffer
};

// The scene program's uniforms, one set per compiled variant.
struct SceneProgram {
  GLuint prog = 0;
  GLint model, viewProj, normalMat, uvTransform, lightCount, lightPos, lightColor, lightSpot, lightSpot2, ambient,
      color, emission, specular, lit, texMode, tex, beams, beamTexel;
  FogUniforms fog;
  bool Build(bool gles, const std::string& defines, std::string& error) {
    prog = Link(ShaderSource::SceneVertex, ShaderSource::SceneFragment, gles, error, defines);
    if (!prog) return false;
    auto u = [this](const char* n) { return glGetUniformLocation(prog, n); };
    model = u("uModel"), viewProj = u("uViewProj"), normalMat = u("uNormalMat"), uvTransform = u("uUvTransform");
    lightCount = u("uLightCount"), lightPos = u("uLightPos"), lightColor = u("uLightColor");
    lightSpot = u("uLightSpot"), lightSpot2 = u("uLightSpot2"), ambient = u("uAmbient"), color = u("uColor");
    emission = u("uEmission"), specular = u("uSpecular"), lit = u("uLit"), texMode = u("uTexMode");
    tex = u("uTex"), beams = u("uBeams"), beamTexel = u("uBeamTexel");
    fog.Find(prog);
    return true;
  }
};

// One baked font. `ok` stays false when loading fails, which lets Font remember the failure.
struct FontAtlas {
  GLuint texture = 0;
  stbtt_bakedchar chars[96];
  float pixelHeight = 64;
  int size = 512;
  bool ok = false;
};

}  // namespace

struct GlDevice::Impl {
  bool gles;
  // Opaque surfaces read the beam pass; blended ones march the beams themselves (they are few and
  // lie in front of the depth the beam pass saw). [0] without shadow lookups, [1] with.
  SceneProgram opaqueProg[2], blendedProg[2];
  GLuint skyProg = 0, shadowProg = 0, beamProg[2] = {};
  GLuint postProg[2] = {};  // [1] with chromatic aberration
  // The failed flags stop a broken variant from being compiled again, and logged again, on each
  // frame.
  bool sceneBuilt[2] = {}, sceneFailed = false, postFailed = false;
  GLint shadowModel = -1, shadowViewProj = -1;
  GLuint shadowTex = 0, shadowFbo = 0;
  // Starts at 0 so that the first EnsureShadowMap call creates the texture.
  int shadowSize = 0;
  Mat4 shadowMatrix{1};
  // `emptyVao` has no attributes; a core profile demands a bound vertex array even for the
  // full-screen triangles that read none.
  GLuint emptyVao = 0, whiteTex = 0;
  struct {
    GLint invViewProj, background, beams, beamTexel;
    FogUniforms fog;
  } ku{};
  struct {
    GLint depth, invViewProj, skyDistance;
    FogUniforms fog;
  } bu[2]{};
  struct {
    GLint scene, aspect, vignette, vignetteSmooth, vignetteColor, lens, lensScale, chroma, filter, exposure,
        saturation, contrast;
  } pu[2]{};

  // Off-screen targets at the render scale.
  int rtW = 0, rtH = 0, rtSamples = -1, rtBeamDivisor = 0;
  // The post pass reads colorTex. When msFbo is in use the scene is drawn there and resolved into
  // colorFbo; otherwise it is drawn straight into colorFbo.
  GLuint colorTex = 0, colorFbo = 0, depthTex = 0;
  // The beam pass's target: the scene target divided by the quality level's beam divisor.
  int beamW = 0, beamH = 0;
  GLuint beamTex = 0, beamFbo = 0;
  // Points into `opaque`, so that list must not grow or be sorted between filling this one and
  // drawing from it.
  std::vector<const DrawItem*> prepass;
  GLuint msFbo = 0, msColorRbo = 0, msDepthRbo = 0;
  int maxSamples = 0;
  bool anisotropy = false;
  float maxAniso = 1;

  // Cleared and refilled on each frame that has a camera. Keeping them as members preserves their
  // capacity between frames.
  std::vector<GpuLight> lights;
  std::vector<GpuLight> beams;
  std::vector<DrawItem> opaque, blended;
  std::vector<MeshVertex> textVerts;
  GLuint textVao = 0, textVbo = 0;
  // Size of the text buffer in bytes, not vertices. Zero makes the first upload allocate it and
  // set up its attributes.
  size_t textCapacity = 0;
  std::map<std::string, FontAtlas> fonts;
  std::shared_ptr<Mesh> quad;

  bool Init(std::string& error);
  bool BuildSceneVariant(int sh, std::string& error);
  bool BuildPostVariant(int c, std::string& error);
  int SceneVariant(int sh);  // the variant to draw with: `sh` when it builds, else 0
  int PostVariant(int c);
  void EnsureTargets(int w, int h, int samples, int beamDivisor);
  void UploadMesh(const Mesh& m);
  GLuint Texture(const engine::Texture& t);
  void FlushDead();
  FontAtlas* Font(const std::string& path);
  void AppendText(const TextMesh& t, DrawItem& item);
  void PickLights(const Vec3& center, const Vec3& extents, float radius, int maxLights, GpuLight* out, int& count) const;
  void SetFogUniforms(const FogUniforms& u, const Vec3& camPos, int beamSteps);
  void Draw(const SceneProgram& p, const DrawItem& d, int maxLights, RenderStats& stats);
  void SetCull(const DrawItem& d);
  void EnsureShadowMap(int size);
  void RenderShadows(Engine& engine, const Light& light, int size, RenderStats& stats);
};

GlDevice::GlDevice(bool gles) : gles_(gles), impl_(std::make_unique<Impl>()) { impl_->gles = gles; }

GlDevice::~GlDevice() {
  // A device that failed Init, or was replaced by a later one, must not remove the hooks of the
  // device now in use.
  if (g_current == this) {
    ++g_gpuContext;  // whatever this device made dies with its context
    g_current = nullptr;
    g_releaseTextureHandle = nullptr;
    g_releaseMeshHandles = nullptr;
  }
  // The queued names are forgotten without GL calls, since the context they belong to may already
  // be gone.
  g_deadTextures.clear();
  g_deadBuffers.clear();
  g_deadArrays.clear();
}

bool GlDevice::Init(std::string& error) {
  // Meshes and textures store this counter with their GL names. Raising it before the set-up makes
  // names from an earlier context count as stale, so they are uploaded anew instead of being used
  // here.
  ++g_gpuContext;
  // On failure the hooks and g_current are left untouched, so this device does not become the
  // current one.
  if (!impl_->Init(error)) return false;
  g_current = this;
  g_releaseTextureHandle = &ReleaseTexture;
  g_releaseMeshHandles = &ReleaseMesh;
  return true;
}

// The shadow variants and each post variant compile when a frame first needs them: each program
// costs the software rasteriser megabytes, and most scenes never use some of them.
bool GlDevice::Impl::BuildSceneVariant(int sh, std::string& error) {
  if (sceneBuilt[sh]) return true;
  // The newline is part of the text: a preprocessor directive runs to the end of its line, and
  // more defines or source may follow.
  const std::string shadows = sh ? "#define SHADOWS\n" : "";
  // The opaque, blended and beam programs make up one variant, since RenderFrame indexes all three
  // with the same `sh`. sceneBuilt is set once the three have linked.
  if (!opaqueProg[sh].Build(gles, shadows + "#define BEAM_TEXTURE\n", error)) return false;
  if (!blendedProg[sh].Build(gles, shadows, error)) return false;
  beamProg[sh] = Link(ShaderSource::PostVertex, ShaderSource::BeamFragment, gles, error, shadows);
  if (!beamProg[sh]) return false;
  bu[sh].depth = glGetUniformLocation(beamProg[sh], "uDepth");
  bu[sh].invViewProj = glGetUniformLocation(beamProg[sh], "uInvViewProj");
  bu[sh].skyDistance = glGetUniformLocation(beamProg[sh], "uSkyDistance");
  bu[sh].fog.Find(beamProg[sh]);
  return sceneBuilt[sh] = true;
}

bool GlDevice::Impl::BuildPostVariant(int c, std::string& error) {
  // A nonzero program name doubles as the flag that this variant is built.
  if (postProg[c]) return true;
  postProg[c] = Link(ShaderSource::PostVertex, ShaderSource::PostFragment, gles, error, c ? "#define CHROMA\n" : "");
  if (!postProg[c]) return false;
  auto u = [&](const char* n) { return glGetUniformLocation(postProg[c], n); };
  pu[c].scene = u("uScene");
  pu[c].aspect = u("uAspect");
  pu[c].vignette = u("uVignette");
  pu[c].vignetteSmooth = u("uVignetteSmooth");
  pu[c].vignetteColor = u("uVignetteColor");
  pu[c].lens = u("uLens");
  pu[c].lensScale = u("uLensScale");
  pu[c].chroma = u("uChroma");
  pu[c].filter = u("uFilter");
  pu[c].exposure = u("uExposure");
  pu[c].saturation = u("uSaturation");
  pu[c].contrast = u("uContrast");
  return true;
}

// A variant that fails to compile falls back to the plain one, with one error in the log.
int GlDevice::Impl::SceneVariant(int sh) {
  std::string error;
  if (sh && !sceneFailed && !BuildSceneVariant(sh, error)) {
    Log::Error("shadowed shaders: " + error);
    sceneFailed = true;
  }
  // Falling back to 0 works because Init refuses to succeed without the plain scene variant.
  return sh && !sceneFailed ? sh : 0;
}
int GlDevice::Impl::PostVariant(int c) {
  std::string error;
  if (c && !postFailed && !BuildPostVariant(c, error)) {
    Log::Error("post-pass shader: " + error);
    postFailed = true;
  }
  if (c && !postFailed) return c;
  // Init does not build the plain post variant, so it is compiled here on first use, whether it
  // was asked for or serves as the fallback.
  if (!postProg[0] && !BuildPostVariant(0, error)) Log::Error("post-pass shader: " + error);
  return 0;
}

bool GlDevice::Impl::Init(std::string& error) {
  if (!BuildSceneVariant(0, error)) return false;
  skyProg = Link(ShaderSource::SkyVertex, ShaderSource::SkyFragment, gles, error, "#define BEAM_TEXTURE\n");
  if (!skyProg) return false;
  shadowProg = Link(ShaderSource::ShadowVertex, ShaderSource::ShadowFragment, gles, error);
  if (!shadowProg) return false;
  shadowModel = glGetUniformLocation(shadowProg, "uModel");
  shadowViewProj = glGetUniformLocation(shadowProg, "uLightViewProj");
  EnsureShadowMap(1);  // a valid depth texture for the samplers even without shadows

  auto u = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
  ku.invViewProj = u(skyProg, "uInvViewProj");
  ku.background = u(skyProg, "uBackground");
  ku.beams = u(skyProg, "uBeams");
  ku.beamTexel = u(skyProg, "uBeamTexel");
  ku.fog.Find(skyProg);

  glGenVertexArrays(1, &emptyVao);
  {
    // Draw binds this single white texel for items without a texture, so the sampler on unit 0
    // does not read whatever the previous item left there.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTex);
    glBindTexture(GL_TEXTURE_2D, whiteTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
  glGenVertexArrays(1, &textVao);
  glGenBuffers(1, &textVbo);
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  anisotropy = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
               epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic");
  // Queried with the extension present, as the enum is invalid otherwise; maxAniso then keeps its
  // default of 1.
  if (anisotropy) glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAniso);
  quad = Mesh::Primitive("quad");
  lights.reserve(64);
  beams.reserve(64);
  opaque.reserve(256);
  blended.reserve(64);
  // A GL error during set-up is reported but does not fail Init; failed shader builds do.
  if (glGetError() != GL_NO_ERROR) Log::Warning("GL reported an error while setting up the renderer");
  return true;
}

// Has to run with the context current, which is why RenderFrame calls it first. Deleting a buffer
// or texture that is still bound also unbinds it, so doing this before the frame's own bindings
// avoids surprises.
void GlDevice::Impl::FlushDead() {
  if (!g_deadTextures.empty()) glDeleteTextures(static_cast<GLsizei>(g_deadTextures.size()), g_deadTextures.data());
  if (!g_deadBuffers.empty()) glDeleteBuffers(static_cast<GLsizei>(g_deadBuffers.size()), g_deadBuffers.data());
  if (!g_deadArrays.empty()) glDeleteVertexArrays(static_cast<GLsizei>(g_deadArrays.size()), g_deadArrays.data());
  g_deadTextures.clear();
  g_deadBuffers.clear();
  g_deadArrays.clear();
}

void GlDevice::Impl::EnsureTargets(int w, int h, int samples, int beamDivisor) {
  // Clamped before the comparison below: a request for 8 samples where the driver allows 4 is
  // stored as 4 and matches again next frame. Comparing the raw request would rebuild the targets
  // on each frame.
  samples = std::min(samples, maxSamples);
  beamDivisor = std::max(beamDivisor, 1);
  if (w == rtW && h == rtH && samples == rtSamples && beamDivisor == rtBeamDivisor) return;
  // These five objects are created together, so colorFbo stands for the whole set.
  if (colorFbo) {
    glDeleteFramebuffers(1, &colorFbo);
    glDeleteTextures(1, &colorTex);
    glDeleteTextures(1, &depthTex);
    glDeleteFramebuffers(1, &beamFbo);
    glDeleteTextures(1, &beamTex);
  }
  if (msFbo) {
    glDeleteFramebuffers(1, &msFbo);
    glDeleteRenderbuffers(1, &msColorRbo);
    glDeleteRenderbuffers(1, &msDepthRbo);
    // Reset because they are recreated only when multisampling is on, and RenderFrame picks its
    // target by whether msFbo is nonzero. The objects deleted above are replaced unconditionally
    // below.
    msFbo = msColorRbo = msDepthRbo = 0;
  }
  rtW = w, rtH = h, rtSamples = samples, rtBeamDivisor = beamDivisor;
  colorTex = MakeTexture2D(w, h, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, nullptr, GL_LINEAR, GL_LINEAR);
  // A texture, so the beam pass can read how far each pixel's surface is.
  depthTex = MakeTexture2D(w, h, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr, GL_NEAREST, GL_NEAREST);
  glGenFramebuffers(1, &colorFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, colorFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTex, 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTex, 0);
  // Rounds up so the smaller target still covers the last row and column: a width of 1281 with
  // divisor 2 gives 641.
  beamW = std::max(1, (w + beamDivisor - 1) / beamDivisor), beamH = std::max(1, (h + beamDivisor - 1) / beamDivisor);
  beamTex = MakeTexture2D(beamW, beamH, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, nullptr, GL_LINEAR, GL_LINEAR);
  glGenFramebuffers(1, &beamFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, beamFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, beamTex, 0);
  if (samples > 1) {
    glGenRenderbuffers(1, &msColorRbo);
    glBindRenderbuffer(GL_RENDERBUFFER, msColorRbo);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glGenRenderbuffers(1, &msDepthRbo);
    glBindRenderbuffer(GL_RENDERBUFFER, msDepthRbo);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
    glGenFramebuffers(1, &msFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, msFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColorRbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepthRbo);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      Log::Warning("multisampled target unavailable; drawing without multisampling");
      glDeleteFramebuffers(1, &msFbo);
      // Zero tells RenderFrame to draw into colorFbo directly and to skip both resolves.
      msFbo = 0;
    }
  }
}

// Makes the mesh's GL copy match its version, creating the names on first use. The gpu fields are
// a cache that can be written through a const mesh. Callers bind the vertex array themselves,
// because the early return leaves the bindings alone.
void GlDevice::Impl::UploadMesh(const Mesh& m) {
  // The old name belongs to another context, so it is dropped without being deleted.
  if (m.gpuContext != g_gpuContext) m.gpuVao = 0;
  if (m.gpuVao && m.gpuVersion == m.version()) return;
  if (!m.gpuVao) {
    m.gpuContext = g_gpuContext;
    glGenVertexArrays(1, &m.gpuVao);
    glGenBuffers(1, &m.gpuVbo);
    glGenBuffers(1, &m.gpuIbo);
  }
  // Bound before the buffers, since a vertex array records the element buffer binding and the
  // attribute pointers set while it is bound.
  glBindVertexArray(m.gpuVao);
  glBindBuffer(GL_ARRAY_BUFFER, m.gpuVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(MeshVertex)), m.vertices.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.gpuIbo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)),
               m.indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
  m.gpuVersion = m.version();
}

// Uploads pixels and sampler settings if they changed and returns the GL name. The texture stays
// bound on the active unit, so callers choose the unit first.
GLuint GlDevice::Impl::Texture(const engine::Texture& t) {
  if (t.gpuContext != g_gpuContext) t.gpuHandle = 0, t.gpuHasMips = false;
  // Worked out before the handle is created, so that a texture without one counts as stale even if
  // its version matches.
  const bool stale = !t.gpuHandle || t.gpuVersion != t.version();
  if (!t.gpuHandle) {
    glGenTextures(1, &t.gpuHandle);
    t.gpuContext = g_gpuContext;
  }
  glBindTexture(GL_TEXTURE_2D, t.gpuHandle);
  if (stale && t.PixelsForUpload()) {
    // The pixels are tightly packed bytes, and this is global state, so it is set again before
    // each upload rather than assumed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t.pixels().data());
    t.gpuOpaque = true;
    const std::vector<uint8_t>& px = t.pixels();
    // Looks at the alpha bytes, at offsets 3, 7, 11 and so on, and stops at the first that is not
    // 255. RenderFrame uses the result to decide whether the surface may enter the depth pre-pass.
    for (size_t i = 3; i < px.size() && t.gpuOpaque; i += 4) t.gpuOpaque = px[i] == 255;
    // Without a rebuild the old chain stays only when there was one; a first upload always gets one.
    if (t.mipmaps && (t.wantsMipRebuild() || !t.gpuHasMips)) {
      glGenerateMipmap(GL_TEXTURE_2D);
      t.gpuHasMips = true;
    }
    // Has to come after the upload and the alpha scan, which both read the pixels.
    if (t.releaseAfterUpload()) const_cast<engine::Texture&>(t).DropReadableCopy();
    else t.Uploaded();
    // No packed key is negative, so -1 forces the sampler parameters to be set again below.
    t.gpuSampler = -1;
  }
  t.gpuVersion = t.version();
  // The quality level's cap wins over the texture's own wish, and the result is kept within 1..16.
  const int aniso = std::clamp(std::min(t.anisoLevel, QualitySettings::current().anisotropicCap), 1, 16);
  // Packs the settings into one integer, so an unchanged texture costs one comparison instead of
  // several GL calls. Anisotropy starts at bit 4, wrap at bit 12 and the mip flag at bit 16:
  // anisotropy 4 adds 64 and a mip chain adds 65536.
  const int sampler = static_cast<int>(t.filterMode) | (aniso << 4) | (static_cast<int>(t.wrap) << 12) | (t.gpuHasMips << 16);
  if (sampler != t.gpuSampler) {
    GLint minF = GL_LINEAR, magF = GL_LINEAR;
    switch (t.filterMode) {
      // A mipmapped filter on a texture without a chain would make it incomplete in GL, so the
      // choice depends on gpuHasMips in each mode.
      case FilterMode::Point: minF = t.gpuHasMips ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST, magF = GL_NEAREST; break;
      case FilterMode::Bilinear: minF = t.gpuHasMips ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR; break;
      case FilterMode::Trilinear: minF = t.gpuHasMips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR; break;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minF);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magF);
    const GLint wrap = t.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (anisotropy) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::min<float>(aniso, maxAniso));
    t.gpuSampler = sampler;
  }
  return t.gpuHandle;
}

// Returns the atlas for a font file, baking it on first use, or null when the file cannot be used.
FontAtlas* GlDevice::Impl::Font(const std::string& path) {
  auto it = fonts.find(path);
  if (it != fonts.end()) return it->second.ok ? &it->second : nullptr;
  // The entry is made before loading, so a font that fails is remembered with ok = false and is
  // neither read nor logged again on later frames. Map entries keep their address, so pointers
  // handed out earlier survive new fonts.
  FontAtlas& a = fonts[path];
  if (!IsSafeContentPath(path)) return nullptr;
  std::vector<unsigned char> ttf;
  if (std::string why; !ReadFile(ContentPath(path), ttf, why) || ttf.empty()) {
    Log::Warning("TextMesh: font file '" + path + "' " + (why.empty() ? "is empty" : why));
    return nullptr;
  }
  std::vector<unsigned char> bitmap(static_cast<size_t>(a.size) * a.size);
  if (stbtt_BakeFontBitmap(ttf.data(), 0, a.pixelHeight, bitmap.data(), a.size, a.size, 32, 96, a.chars) <= 0) {
    Log::Warning("TextMesh: font '" + path + "' does not fit its atlas");
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  a.texture = MakeTexture2D(a.size, a.size, GL_R8, GL_RED, GL_UNSIGNED_BYTE, bitmap.data(), GL_LINEAR_MIPMAP_LINEAR,
                            GL_LINEAR);
  // Works on the atlas MakeTexture2D left bound. The minifying filter chosen above needs this
  // chain.
  glGenerateMipmap(GL_TEXTURE_2D);
  a.ok = true;
  return &a;
}

// Lays the text out in the object's x/y plane: glyph quads scaled so a line is `characterSize` tall.
void GlDevice::Impl::AppendText(const TextMesh& t, DrawItem& item) {
  // Without a usable font textCount stays 0, and RenderFrame drops the item.
  FontAtlas* a = Font(t.font);
  item.textFirst = static_cast<uint32_t>(textVerts.size());
  item.textCount = 0;
  if (!a) return;
  item.rawTexture = a->texture;
  // Object units per atlas pixel: characterSize 1 with a 64 pixel line gives 1 / 64, so a line is
  // one unit high.
  const float k = t.characterSize / a->pixelHeight;
  // Line widths first, for the anchor.
  float lineW[64] = {};
  int lines = 1;
  {
    float x = 0, y = 0;
    for (char ch : t.text) {
      if (ch == '\n') {
        // The count stops at the size of lineW, which keeps the write below within bounds. Further
        // lines share the last slot.
        if (lines < 64) ++lines;
        x = 0;
        continue;
      }
      const int c = Printable(ch);
      stbtt_aligned_quad q;
      // Called for its advance of x; the quad itself is thrown away in this pass.
      stbtt_GetBakedQuad(a->chars, a->size, a->size, c - 32, &x, &y, &q, 1);
      lineW[lines - 1] = x;
    }
  }
  const bool center = t.anchor == TextMeshAnchor::UpperCenter || t.anchor == TextMeshAnchor::MiddleCenter ||
                      t.anchor == TextMeshAnchor::LowerCenter;
  const float total = lines * a->pixelHeight;
  // For two lines of 64 pixels, total is 128 and the first baseline lands at 51.2 for the upper
  // anchors, -12.8 for the middle ones and -76.8 for the lower ones.
  float top = 0;  // baseline offset of the first line, in pixels, y down
  switch (t.anchor) {
    case TextMeshAnchor::UpperLeft: case TextMeshAnchor::UpperCenter: top = a->pixelHeight * 0.8f; break;
    case TextMeshAnchor::MiddleLeft: case TextMeshAnchor::MiddleCenter: top = a->pixelHeight * 0.8f - total * 0.5f; break;
    case TextMeshAnchor::LowerLeft: case TextMeshAnchor::LowerCenter: top = a->pixelHeight * 0.8f - total; break;
  }
  int line = 0;
  // A centred line starts half its measured width to the left of the origin; the left anchors
  // start at 0.
  float x = center ? -lineW[0] * 0.5f : 0, y = top;
  for (char ch : t.text) {
    if (ch == '\n') {
      ++line;
      x = center ? -lineW[std::min(line, 63)] * 0.5f : 0;
      y += a->pixelHeight;
      continue;
    }
    const int c = Printable(ch);
    stbtt_aligned_quad q;
    stbtt_GetBakedQuad(a->chars, a->size, a->size, c - 32, &x, &y, &q, 1);
    // Pixel y grows downwards; world y up. The text faces -z, readable from the front.
    const Vec3 n{0, 0, -1};
    MeshVertex v00{{q.x0 * k, -q.y1 * k, 0}, n, {q.s0, q.t1}}, v01{{q.x0 * k, -q.y0 * k, 0}, n, {q.s0, q.t0}},
        v11{{q.x1 * k, -q.y0 * k, 0}, n, {q.s1, q.t0}}, v10{{q.x1 * k, -q.y1 * k, 0}, n, {q.s1, q.t1}};
    // Six vertices per glyph rather than four with indices, because Draw issues text with
    // glDrawArrays.
    for (const MeshVertex& v : {v00, v11, v01, v00, v10, v11}) textVerts.push_back(v);
    item.textCount += 6;
  }
}

// Recreates the depth texture when the size changes; the framebuffer is kept and given the new
// attachment. It leaves shadowFbo bound, so callers rebind their own target.
void GlDevice::Impl::EnsureShadowMap(int size) {
  if (size == shadowSize) return;
  if (shadowTex) glDeleteTextures(1, &shadowTex);
  if (!shadowFbo) glGenFramebuffers(1, &shadowFbo);
  shadowTex = MakeTexture2D(size, size, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr, GL_LINEAR,
                            GL_LINEAR);
  // Makes lookups return the result of comparing a reference depth with the stored one, instead of
  // the depth itself; with linear filtering the neighbouring results may be blended.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
  const GLenum none = GL_NONE;
  // The framebuffer has no colour attachment, so drawing to and reading from colour are switched
  // off.
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  shadowSize = size;
}

// Depth from the spot light's point of view, of every opaque renderer in its cone.
void GlDevice::Impl::RenderShadows(Engine& engine, const Light& light, int size, RenderStats& stats) {
  // Resizes first, so the framebuffer bound below has an attachment that matches the viewport. On
  // return shadowFbo, its viewport and disabled culling are still in effect, and RenderFrame
  // restores what it needs.
  EnsureShadowMap(size);
  const Transform& t = light.transform();
  const Mat4 world = glm::translate(Mat4(1), t.position()) * glm::mat4_cast(t.rotation());
  // The same z mirror as in Camera::viewMatrix, so the light looks down -z as glm::perspective
  // expects.
  const Mat4 view = glm::scale(Mat4(1), Vec3{1, 1, -1}) * glm::inverse(world);
  // Two degrees more than the cone, so its rim does not fall on the map's edge: a 60 degree spot
  // uses 62. The upper limit keeps the projection away from 180 degrees, where the tangent blows
  // up.
  const float fov = std::clamp(light.spotAngle + 2.0f, 2.0f, 170.0f) * kDeg2Rad;
  // The minimum far distance of 0.1 stays beyond the near plane at 0.05 even for a light with no
  // range.
  const Mat4 viewProj = glm::perspective(fov, 1.0f, 0.05f, std::max(light.range, 0.1f)) * view;
  // Maps -1..1 to 0..1, the range of texture coordinates and stored depth: -1 becomes 0 and 1
  // stays 1. SetFogUniforms hands the combined matrix to the shaders.
  const Mat4 bias = glm::translate(Mat4(1), Vec3(0.5f)) * glm::scale(Mat4(1), Vec3(0.5f));
  shadowMatrix = bias * viewProj;
  Vec4 planes[6];
  ExtractPlanes(viewProj, planes);

  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glViewport(0, 0, size, size);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depths slightly away from the light, so that rounding does not make lit
  // surfaces shadow themselves.
  glPolygonOffset(1.5f, 2.0f);
  glDisable(GL_CULL_FACE);  // thin and open meshes cast from both sides
  glUseProgram(shadowProg);
  glUniformMatrix4fv(shadowViewProj, 1, GL_FALSE, &viewProj[0][0]);
  for (Component* c : engine.AllOfKind(MeshRenderer::StaticKind())) {
    auto* r = static_cast<MeshRenderer*>(c);
    if (r->destroyRequested() || !r->isActiveAndEnabled() || !r->mesh || r->mesh->subMeshes.empty()) continue;
    const Bounds b = r->bounds();
    if (!SphereVisible(planes, b.center, glm::length(b.extents))) continue;
    const Mesh* mesh = r->mesh.get();
    const Mat4 model = r->transform().localToWorld();
    bool uploaded = false;
    for (size_t i = 0; i < r->sharedMaterials.size(); ++i) {
      const Material* m = r->sharedMaterials[i].get();
      // Blended and unlit materials cast no shadow.
      if (!m || m->blended() || m->shader == MaterialShader::Unlit) continue;
      // Deferred until a material is found that casts, so a mesh with none is not uploaded here.
      if (!uploaded) {
        UploadMesh(*mesh);
        glBindVertexArray(mesh->gpuVao);
        glUniformMatrix4fv(shadowModel, 1, GL_FALSE, &model[0][0]);
        uploaded = true;
      }
      // Surplus materials repeat the last submesh: three materials on two submeshes draw 0, 1, 1.
      const SubMesh& sub = mesh->subMeshes[std::min(i, mesh->subMeshes.size() - 1)];
      // With an element buffer bound, the last argument is a byte offset: firstIndex 300 becomes
      // 1200.
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(sub.indexCount), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<uintptr_t>(sub.firstIndex) * sizeof(uint32_t)));
      ++stats.drawCalls;
      stats.triangles += static_cast<int>(sub.indexCount / 3);
    }
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlDevice::Impl::PickLights(const Vec3& center, const Vec3& extents, float radius, int maxLights, GpuLight* out,
                                int& count) const {
  // Keeps the strongest lights at the object, directional ones first.
  float scores[kMaxLights];
  count = 0;
  // `scores` and the caller's output array hold kMaxLights entries, so a higher quality setting is
  // cut to that.
  maxLights = std::min(maxLights, kMaxLights);
  for (const GpuLight& l : lights) {
    float score;
    if (l.directional) {
      // The large constant lifts directional lights above the others, whose score is at most their
      // own strength.
      score = 1e9f + l.strength;
    } else {
      // To the box, not its sphere: a long wall is far from most of the lights its sphere reaches,
      // and each light picked costs every one of its pixels.
      const float d = glm::length(glm::max(glm::abs(l.position - center) - extents, Vec3(0)));
      if (d >= l.range) continue;
      if (l.pos.w < 0.5f) {
        // A spot only counts for objects its cone can reach.
        const Vec3 v = center - l.position;
        const float dist = glm::length(v);
        // With the light inside the bounding sphere no direction can rule the object out, so the
        // cone test is skipped. This also avoids dividing by a zero distance.
        if (dist > radius) {
          const float angle = std::acos(std::clamp(glm::dot(v / dist, Vec3(l.spot)), -1.0f, 1.0f));
          // The second term is the angle the sphere takes up as seen from the light. A 30 degree
          // half-cone and a sphere of radius 1 at distance 2, which adds 30, reach objects up to
          // 60 degrees off the axis.
          if (angle > std::acos(l.spot.w) + std::asin(std::min(radius / dist, 1.0f))) continue;
        }
      }
      const float x = d / l.range;
      // Falls off with the fraction of the range: at half range the score is strength / 7.25.
      score = l.strength / (1 + 25 * x * x);
    }
    // Insertion into a list kept strongest first. Equal scores keep their scene order, as the loop
    // stops at the first score that is not lower.
    int at = count;
    while (at > 0 && scores[at - 1] < score) --at;
    if (at >= maxLights) continue;
    // While there is room this is the free slot at the end; when the list is full it is the
    // weakest entry, which the shift overwrites. With 4 of 4 taken and at = 1, entries 1 and 2
    // move to 2 and 3, and the old 3 is lost.
    const int last = std::min(count, maxLights - 1);
    for (int i = last; i > at; --i) out[i] = out[i - 1], scores[i] = scores[i - 1];
    out[at] = l;
    scores[at] = score;
    count = std::min(count + 1, maxLights);
  }
}

// Writes to the program in use, so glUseProgram has to come first. RenderFrame also has to fill
// and sort `beams`, and draw any shadow map, before calling it.
void GlDevice::Impl::SetFogUniforms(const FogUniforms& u, const Vec3& camPos, int beamSteps) {
  glUniform3fv(u.camPos, 1, &camPos[0]);
  const Vec3 fc = ToLinear(RenderSettings::fogColor);
  // Switched-off fog is sent as zero density, and the scatter below becomes zero too, so the
  // shaders need no separate flag. With fog on, a density of 0.02 gives a scatter of 0.007.
  const float density = RenderSettings::fog ? std::max(RenderSettings::fogDensity, 0.0f) : 0.0f;
  glUniform4f(u.fog, fc.r, fc.g, fc.b, density);
  // The air scatters more the thicker the fog; a faint floor keeps beams visible in thin fog.
  glUniform1f(u.scatter, RenderSettings::fog ? 0.004f + density * 0.15f : 0.0f);
  // RenderFrame sorts the beams strongest first, so those beyond kMaxBeams that are cut here are
  // the weakest.
  const int n = std::min<int>(static_cast<int>(beams.size()), kMaxBeams);
  glUniform1i(u.beamCount, n);
  glUniform1i(u.beamSteps, std::clamp(beamSteps, 1, 32));
  glUniformMatrix4fv(u.shadowMatrix, 1, GL_FALSE, &shadowMatrix[0][0]);
  // Unit 1 is where RenderFrame binds the shadow depth texture.
  glUniform1i(u.shadowMap, 1);
  Vec4 p[kMaxBeams], c[kMaxBeams], s[kMaxBeams], s2[kMaxBeams];
  // glUniform4fv reads consecutive vectors, whereas each beam keeps its four inside a struct, so
  // they are copied into flat arrays.
  for (int i = 0; i < n; ++i) p[i] = beams[i].pos, c[i] = beams[i].color, s[i] = beams[i].spot, s2[i] = beams[i].spot2;
  if (n) {
    glUniform4fv(u.beamPos, n, &p[0][0]);
    glUniform4fv(u.beamColor, n, &c[0][0]);
    glUniform4fv(u.beamSpot, n, &s[0][0]);
    glUniform4fv(u.beamSpot2, n, &s2[0][0]);
  }
}

void GlDevice::Impl::SetCull(const DrawItem& d) {
  // Set for each item, because culling is global GL state and the previous item may have left it
  // the other way.
  if (d.cull) glEnable(GL_CULL_FACE);
  else glDisable(GL_CULL_FACE);
  // A mirroring scale turns the winding over.
  glFrontFace(glm::determinant(glm::mat3(d.model)) < 0 ? GL_CW : GL_CCW);
}

// Expects the program in use with its per-frame uniforms set, and unit 0 free for the item's
// texture.
void GlDevice::Impl::Draw(const SceneProgram& su, const DrawItem& d, int maxLights, RenderStats& stats) {
  GpuLight picked[kMaxLights];
  int n = 0;
  // Unlit items skip the search and send a light count of 0.
  if (d.lit) PickLights(d.center, d.extents, d.radius, maxLights, picked, n);
  Vec4 lp[kMaxLights], lc[kMaxLights], ls[kMaxLights], ls2[kMaxLights];
  for (int i = 0; i < n; ++i) lp[i] = picked[i].pos, lc[i] = picked[i].color, ls[i] = picked[i].spot, ls2[i] = picked[i].spot2;
  glUniform1i(su.lightCount, n);
  if (n) {
    glUniform4fv(su.lightPos, n, &lp[0][0]);
    glUniform4fv(su.lightColor, n, &lc[0][0]);
    glUniform4fv(su.lightSpot, n, &ls[0][0]);
    glUniform4fv(su.lightSpot2, n, &ls2[0][0]);
  }
  glUniformMatrix4fv(su.model, 1, GL_FALSE, &d.model[0][0]);
  // The inverse transpose keeps normals perpendicular to the surface under non-uniform scale,
  // where the plain matrix would tilt them.
  const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(d.model)));
  glUniformMatrix3fv(su.normalMat, 1, GL_FALSE, &nm[0][0]);
  glUniform4fv(su.uvTransform, 1, &d.uvTransform[0]);
  glUniform4fv(su.color, 1, &d.color[0]);
  const Color em = d.material ? d.material->emission : Color{0, 0, 0, 1};
  const Vec3 emLinear = ToLinear(em);
  glUniform3fv(su.emission, 1, &emLinear[0]);
  const float smooth = d.material ? std::clamp(d.material->smoothness, 0.0f, 1.0f) : 0.0f;
  // Smoothness 0, 0.5 and 1 give exponents 2, 64 and 2048.
  const float exponent = std::exp2(10.0f * smooth + 1.0f);
  // The highlight's strength grows with its exponent, as a tighter lobe spreads the same light
  // over less area. Smoothness 0.5 gives 0.5 * 72 / 64 = 0.5625, and 0 turns it off.
  glUniform2f(su.specular, exponent, smooth * (exponent + 8.0f) / 64.0f);
  glUniform1i(su.lit, d.lit ? 1 : 0);
  glUniform1i(su.texMode, d.texMode);
  glActiveTexture(GL_TEXTURE0);
  // Texture() also uploads and binds on the active unit, so unit 0 has to be selected before it is
  // called.
  glBindTexture(GL_TEXTURE_2D, d.texMode == 1 ? Texture(*d.texture) : d.texMode == 2 ? d.rawTexture : whiteTex);
  SetCull(d);
  // Has to be decided before the mesh is touched, since text items have a null mesh and submesh.
  if (d.textCount) {
    glBindVertexArray(textVao);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(d.textFirst), static_cast<GLsizei>(d.textCount));
    stats.triangles += static_cast<int>(d.textCount / 3);
  } else {
    UploadMesh(*d.mesh);
    glBindVertexArray(d.mesh->gpuVao);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.sub->indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(d.sub->firstIndex) * sizeof(uint32_t)));
    stats.triangles += static_cast<int>(d.sub->indexCount / 3);
  }
  ++stats.drawCalls;
}

uint32_t GlDevice::TextureName(const Texture& t) { return impl_->Texture(t); }

void GlDevice::RenderFrame(RenderWorld& world, int width, int height) {
  Impl& I = *impl_;
  RenderStats& stats = world.stats;
  stats = {};
  I.FlushDead();
  const QualityLevel& q = QualitySettings::current();
  // The scene is drawn at the quality level's scale and stretched to the window by the post pass.
  // The minimum of 1 keeps a small scale from asking for an empty texture.
  const int rw = std::max(1, static_cast<int>(std::lround(width * q.renderScale)));
  const int rh = std::max(1, static_cast<int>(std::lround(height * q.renderScale)));
  I.EnsureTargets(rw, rh, q.msaa, q.beamDivisor);
  const GLuint sceneFbo = I.msFbo ? I.msFbo : I.colorFbo;
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
  glViewport(0, 0, rw, rh);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  // The shading pass draws the same surfaces at the depth the pre-pass already stored; GL_LESS
  // would reject them.
  glDepthFunc(GL_LEQUAL);
  // glClear respects the write mask, so depth writes have to be on before the clear below.
  glDepthMask(GL_TRUE);
  glFrontFace(GL_CCW);
  glCullFace(GL_BACK);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  Engine& engine = world.engine();
  Camera* cam = Camera::main();
  // Without a camera the frame stays black but still goes through the post pass.
  if (cam) {
    // Taken from the window rather than the scaled target, whose rounding could shift the ratio
    // slightly.
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const Mat4 view = cam->viewMatrix();
    const Mat4 proj = cam->projectionMatrix(aspect);
    const Mat4 viewProj = proj * view;
    const Vec3 camPos = cam->transform().position();

    // Lights, as the shaders want them.
    I.lights.clear();
    I.beams.clear();
    const Light* shadowLight = nullptr;
    float shadowStrength = -1;
    // One spot light at most gets the shadow map: the one with the highest intensity over 1 +
    // distance to the camera. Intensity 4 at distance 1 scores 2 and beats intensity 10 at
    // distance 9, which scores 1.
    if (q.shadowMapSize > 0)
      for (Component* c : engine.AllOfKind(Light::StaticKind())) {
        auto* l = static_cast<Light*>(c);
        if (l->destroyRequested() || !l->isActiveAndEnabled() || l->intensity <= 0 || !l->shadows ||
            l->type != LightType::Spot)
          continue;
        const float strength = l->intensity / (1 + glm::distance(l->transform().position(), camPos));
        if (strength > shadowStrength) shadowLight = l, shadowStrength = strength;
      }
    for (Component* c : engine.AllOfKind(Light::StaticKind())) {
      auto* l = static_cast<Light*>(c);
      if (l->destroyRequested() || !l->isActiveAndEnabled() || l->intensity <= 0) continue;
      ++stats.lights;
      GpuLight g;
      const Transform& t = l->transform();
      g.position = t.position();
      // The lower limit keeps the reciprocal stored in color.w finite.
      g.range = std::max(l->range, 0.01f);
      const Vec3 rad = ToLinear(l->color) * l->intensity;
      g.strength = l->intensity * std::max({l->color.r, l->color.g, l->color.b});
      const Vec3 fwd = Normalize(t.forward());
      // spotAngle is the full cone, so 60 degrees becomes a half-angle of 30.
      const float outer = std::clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f * kDeg2Rad;
      // Softness 0 puts the inner edge on the outer one, and softness 1 moves it to the axis.
      const float inner = outer * (1 - std::clamp(l->spotSoftness, 0.0f, 1.0f));
      switch (l->type) {
        case LightType::Directional:
          g.directional = true;
          // Negated because the shaders are given the direction towards the light.
          g.pos = Vec4(-fwd, 1);
          break;
        case LightType::Spot: g.pos = Vec4(g.position, 0); break;
        case LightType::Point: g.pos = Vec4(g.position, 2); break;
      }
      g.color = Vec4(rad, 1.0f / g.range);
      g.spot = Vec4(fwd, std::cos(outer));
      // Keeps the inner angle a little below the outer one, so the two cosines differ even at
      // softness 0.
      g.spot2 = Vec4(std::cos(std::min(inner, outer - 0.001f)), l == shadowLight ? 1 : 0, 0, 0);
      I.lights.push_back(g);
      // Directional lights have no cone or position to draw a beam from, so they stay out of this
      // list.
      if (!g.directional && l->scattering > 0) {
        GpuLight b = g;
        b.color = Vec4(rad * l->scattering, 1.0f / g.range);
        // Lights near the eye matter most to what the view ray crosses.
        const float d = std::max(glm::distance(g.position, camPos) - g.range, 0.0f);
        // d is the distance from the camera to the edge of the light's range, and 0 inside it. A
        // light of range 5 seen from 8 away has d = 3 and keeps a tenth of its strength.
        b.strength = g.strength * l->scattering / (1 + d * d);
        I.beams.push_back(b);
      }
    }
    std::sort(I.beams.begin(), I.beams.end(), [](const GpuLight& a, const GpuLight& b) { return a.strength > b.strength; });

    Vec4 planes[6];
    ExtractPlanes(viewProj, planes);
    auto visible = [&](const Vec3& c, float r) { return SphereVisible(planes, c, r); };

    // What to draw.
    I.opaque.clear();
    I.blended.clear();
    I.textVerts.clear();
    for (Component* c : engine.AllOfKind(MeshRenderer::StaticKind())) {
      auto* r = static_cast<MeshRenderer*>(c);
      if (r->destroyRequested() || !r->isActiveAndEnabled() || !r->mesh || r->mesh->subMeshes.empty()) continue;
      const Mesh* mesh = r->mesh.get();
      const Mat4 model = r->transform().localToWorld();
      const Bounds b = r->bounds();
      const float radius = glm::length(b.extents);
      // Tested before the per-material loop, so a culled object costs no draw items and is not
      // counted.
      if (!visible(b.center, radius)) continue;
      const float depth = glm::distance(b.center, camPos);
      ++stats.objects;
      for (size_t i = 0; i < r->sharedMaterials.size(); ++i) {
        const Material* m = r->sharedMaterials[i].get();
        if (!m) continue;
        DrawItem d{};
        d.mesh = mesh;
        d.sub = &mesh->subMeshes[std::min(i, mesh->subMeshes.size() - 1)];
        d.material = m;
        d.model = model;
        // xy scales the texture coordinates and zw offsets them; materials use no offset.
        d.uvTransform = Vec4(m->tiling, 0, 0);
        d.color = Color(m->color.r, m->color.g, m->color.b, m->opacity());
        d.texture = m->mainTexture.get();
        d.texMode = d.texture ? 1 : 0;
        d.lit = m->shader == MaterialShader::Lit;
        d.cull = !m->doubleSided;
        d.blended = m->blended();
        d.depth = depth;
        d.center = b.center;
        d.extents = b.extents;
        d.radius = radius;
        // Drops items too faint to see before they cost a draw call.
        if (d.color.a <= 0.002f) continue;
        (d.blended ? I.blended : I.opaque).push_back(d);
      }
    }
    for (Component* c : engine.AllOfKind(SpriteRenderer::StaticKind())) {
      auto* s = static_cast<SpriteRenderer*>(c);
      if (s->destroyRequested() || !s->isActiveAndEnabled() || !s->sprite || !s->sprite->texture) continue;
      const Sprite& sp = *s->sprite;
      const Bounds local = sp.bounds();
      DrawItem d{};
      d.mesh = I.quad.get();
      d.sub = &I.quad->subMeshes[0];
      // Stretches the unit quad to the sprite's size. A flip is a negative scale, which also turns
      // the winding over; SetCull accounts for that.
      d.model = s->transform().localToWorld() *
                glm::scale(Mat4(1), Vec3{local.size().x * (s->flipX ? -1 : 1), local.size().y * (s->flipY ? -1 : 1), 1});
      const float tw = static_cast<float>(sp.texture->width()), th = static_cast<float>(sp.texture->height());
      // Turns the pixel rectangle, position in xy and size in zw, into texture coordinates: x = 64
      // and width 32 in a 256 wide texture give offset 0.25 and scale 0.125.
      d.uvTransform = Vec4(sp.rect.z / tw, sp.rect.w / th, sp.rect.x / tw, sp.rect.y / th);
      d.color = s->color;
      d.texture = sp.texture.get();
      d.texMode = 1;
      d.blended = true;
      const Bounds b = s->bounds();
      d.center = b.center;
      d.extents = b.extents;
      d.radius = glm::length(b.extents);
      if (!visible(d.center, d.radius)) continue;
      d.depth = glm::distance(b.center, camPos);
      ++stats.objects;
      I.blended.push_back(d);
    }
    for (Component* c : engine.AllOfKind(TextMesh::StaticKind())) {
      auto* t = static_cast<TextMesh*>(c);
      if (t->destroyRequested() || !t->isActiveAndEnabled() || !t->visible || t->text.empty()) continue;
      DrawItem d{};
      d.model = t->transform().localToWorld();
      d.uvTransform = Vec4(1, 1, 0, 0);
      d.color = t->color;
      d.texMode = 2;
      d.blended = true;
      d.center = t->transform().position();
      d.depth = glm::distance(d.center, camPos);
      // Appends to the shared vertex list and records the range by index, which stays valid when
      // the list reallocates for later texts.
      I.AppendText(*t, d);
      if (!d.textCount) continue;
      ++stats.objects;
      I.blended.push_back(d);
    }
    if (!I.textVerts.empty()) {
      glBindVertexArray(I.textVao);
      glBindBuffer(GL_ARRAY_BUFFER, I.textVbo);
      const size_t bytes = I.textVerts.size() * sizeof(MeshVertex);
      // Doubles what is needed, so slowly growing text does not reallocate on each frame. The
      // attribute pointers are set here because the first frame with text starts from a capacity
      // of 0 and so passes through.
      if (bytes > I.textCapacity) {
        I.textCapacity = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(I.textCapacity), nullptr, GL_DYNAMIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
      }
      glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), I.textVerts.data());
    }
    // Opaque grouped by material and mesh (fewer state changes), then near to far inside a group.
    std::sort(I.opaque.begin(), I.opaque.end(), [](const DrawItem& a, const DrawItem& b) {
      if (a.material != b.material) return a.material < b.material;
      if (a.mesh != b.mesh) return a.mesh < b.mesh;
      return a.depth < b.depth;
    });
    // Blended items go far to near, as each one is mixed over what lies behind it.
    std::sort(I.blended.begin(), I.blended.end(), [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });

    // Done after the lists are built but before the camera's depth pass, because it switches the
    // framebuffer and viewport, which are put back right after.
    if (shadowLight) {
      I.RenderShadows(engine, *shadowLight, q.shadowMapSize, stats);
      glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
      glViewport(0, 0, rw, rh);
    }
    // 0 when no light casts a shadow, or when the shadowed shaders failed to build.
    const int sh = I.SceneVariant(shadowLight ? 1 : 0);

    // Depth first, near to far: the shading pass then colours each pixel once.
    I.prepass.clear();
    // Runs after the sort above, since the pre-pass list stores addresses of these items. The
    // comma expression uploads the texture first, so that gpuOpaque describes its present pixels
    // when it is read.
    for (const DrawItem& d : I.opaque)
      // Cut-out textures leave holes the depth must keep; the upload tells which those are.
      if (d.texMode != 1 || (I.Texture(*d.texture), d.texture->gpuOpaque)) I.prepass.push_back(&d);
    std::sort(I.prepass.begin(), I.prepass.end(), [](const DrawItem* a, const DrawItem* b) { return a->depth < b->depth; });
    // The shadow program serves here too, given the camera's matrix instead of the light's. Colour
    // writes are off, so depth is the sole result.
    glUseProgram(I.shadowProg);
    glUniformMatrix4fv(I.shadowViewProj, 1, GL_FALSE, &viewProj[0][0]);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    for (const DrawItem* d : I.prepass) {
      I.UploadMesh(*d->mesh);
      // Has to match the culling of the shading pass; otherwise back faces could store depths that
      // the visible front faces then fail against.
      I.SetCull(*d);
      glUniformMatrix4fv(I.shadowModel, 1, GL_FALSE, &d->model[0][0]);
      glBindVertexArray(d->mesh->gpuVao);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d->sub->indexCount), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(static_cast<uintptr_t>(d->sub->firstIndex) * sizeof(uint32_t)));
      ++stats.drawCalls;
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const Mat4 inv = glm::inverse(viewProj);
    const float skyDistance = std::min(cam->farClipPlane, 60.0f);

    // The beams, once per pixel of their smaller target.
    glBindFramebuffer(GL_FRAMEBUFFER, I.beamFbo);
    glViewport(0, 0, I.beamW, I.beamH);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // The target is cleared even when there is nothing to march, as the scene and sky programs
    // still read it and would show the previous frame's beams.
    if (I.beams.empty() || !RenderSettings::fog) {
      glClear(GL_COLOR_BUFFER_BIT);
    } else {
      if (I.msFbo) {
        // Multisampled depth cannot be sampled: resolve it into the plain target's texture.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, I.msFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, I.colorFbo);
        // A depth blit requires nearest filtering, and resolving samples requires equal
        // rectangles.
        glBlitFramebuffer(0, 0, rw, rh, 0, 0, rw, rh, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, I.beamFbo);
      }
      glUseProgram(I.beamProg[sh]);
      glActiveTexture(GL_TEXTURE1);
      glBindTexture(GL_TEXTURE_2D, I.shadowTex);
      glActiveTexture(GL_TEXTURE3);
      glBindTexture(GL_TEXTURE_2D, I.depthTex);
      glUniform1i(I.bu[sh].depth, 3);
      glUniformMatrix4fv(I.bu[sh].invViewProj, 1, GL_FALSE, &inv[0][0]);
      glUniform1f(I.bu[sh].skyDistance, skyDistance);
      I.SetFogUniforms(I.bu[sh].fog, camPos, q.beamSteps);
      glBindVertexArray(I.emptyVao);
      // Three vertices without attributes make one triangle over the whole target.
      glDrawArrays(GL_TRIANGLES, 0, 3);
      ++stats.drawCalls;
      // Unit 3 is still active here. Without multisampling this depth texture is attached to the
      // scene target drawn next, and leaving it bound would risk reading a texture while writing
      // to it.
      glBindTexture(GL_TEXTURE_2D, 0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    glViewport(0, 0, rw, rh);
    glEnable(GL_DEPTH_TEST);
    // Units for the passes below: 0 for the item's own texture, 1 for the shadow map, 2 for the
    // beams. Unit 0 is left active because Texture() binds on the active unit.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, I.shadowTex);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, I.beamTex);
    glActiveTexture(GL_TEXTURE0);

    const Vec3 amb = ToLinear(RenderSettings::ambientLight);
    // Uniforms belong to a program, so the per-frame ones are sent again for the opaque and the
    // blended one.
    auto begin = [&](const SceneProgram& p) {
      glUseProgram(p.prog);
      glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, &viewProj[0][0]);
      glUniform3fv(p.ambient, 1, &amb[0]);
      glUniform1i(p.tex, 0);
      glUniform1i(p.beams, 2);
      // One over the scene target's size, not the smaller beam target's, for use with scene
      // pixels.
      glUniform2f(p.beamTexel, 1.0f / rw, 1.0f / rh);
      I.SetFogUniforms(p.fog, camPos, q.beamSteps);
    };
    begin(I.opaqueProg[sh]);
    for (const DrawItem& d : I.opaque) I.Draw(I.opaqueProg[sh], d, q.pixelLightCount, stats);

    // Sky: where nothing was drawn, the fog (or background) colour and the beams to the far distance.
    glUseProgram(I.skyProg);
    glUniformMatrix4fv(I.ku.invViewProj, 1, GL_FALSE, &inv[0][0]);
    const Vec3 bg = ToLinear(cam->backgroundColor);
    glUniform3fv(I.ku.background, 1, &bg[0]);
    glUniform1i(I.ku.beams, 2);
    glUniform2f(I.ku.beamTexel, 1.0f / rw, 1.0f / rh);
    I.SetFogUniforms(I.ku.fog, camPos, q.beamSteps);
    // Depth writes stay off from the sky to the end of the blended pass, so a blended item cannot
    // hide another one drawn after it.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(I.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;

    if (!I.blended.empty()) {
      begin(I.blendedProg[sh]);
      glEnable(GL_BLEND);
      // Alpha uses a source factor of one, so an opaque destination stays opaque: 0.5 over 1 gives
      // 0.5 + 1 * 0.5 = 1. With the colour factors it would sink to 0.75.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      for (const DrawItem& d : I.blended) I.Draw(I.blendedProg[sh], d, q.pixelLightCount, stats);
      glDisable(GL_BLEND);
    }
    // Restored so that a later depth clear takes effect.
    glDepthMask(GL_TRUE);
  }

  if (I.msFbo) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, I.msFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, I.colorFbo);
    // The post pass samples an ordinary texture, so the multisampled colour is resolved into
    // colorTex first. The blended pass has to be finished by now to be included.
    glBlitFramebuffer(0, 0, rw, rh, 0, 0, rw, rh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }

  // Post pass into the window.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  const PostProcessState pp = PostProcessVolume::Evaluate();
  // The variant returned may be the plain one even when aberration is asked for, so the program
  // and its uniform locations are both indexed by the result.
  const int chroma = I.PostVariant(pp.chromaticAberration > 0 ? 1 : 0);
  glUseProgram(I.postProg[chroma]);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, I.colorTex);
  glUniform1i(I.pu[chroma].scene, 0);
  glUniform1f(I.pu[chroma].aspect, static_cast<float>(width) / static_cast<float>(height));
  glUniform1f(I.pu[chroma].vignette, pp.vignette);
  glUniform1f(I.pu[chroma].vignetteSmooth, pp.vignetteSmoothness);
  glUniform3f(I.pu[chroma].vignetteColor, pp.vignetteColor.r, pp.vignetteColor.g, pp.vignetteColor.b);
  glUniform1f(I.pu[chroma].lens, pp.lensDistortion / 100.0f);
  glUniform1f(I.pu[chroma].lensScale, pp.lensScale);
  glUniform1f(I.pu[chroma].chroma, pp.chromaticAberration);
  glUniform3f(I.pu[chroma].filter, pp.colorFilter.r, pp.colorFilter.g, pp.colorFilter.b);
  // Exposure is in stops: 1 doubles the brightness and -1 halves it.
  glUniform1f(I.pu[chroma].exposure, std::exp2(pp.postExposure));
  // Saturation and contrast are percentages around no change: -100 gives 0, 0 gives 1 and 100
  // gives 2.
  glUniform1f(I.pu[chroma].saturation, 1 + pp.saturation / 100.0f);
  glUniform1f(I.pu[chroma].contrast, 1 + pp.contrast / 100.0f);
  glBindVertexArray(I.emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.drawCalls;
  // Unbound so that a later element buffer binding does not alter this device's vertex array.
  glBindVertexArray(0);
}

}  // namespace engine::gl
