// The GL back end: resource uploads and the passes that draw a render list (shadow map, depth
// pre-pass, fog beams, opaque, sky, blended, post). It reads the list and the resources it
// points at, nothing else of the scene.
#include "render/gl/gl_device.h"

#include "render/gl/gl_api.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <iterator>
#include <map>

#include "content/files.h"
#include "core/log.h"
#include "render/gl/gl_shaders.h"
#include "render/mesh.h"
#include "render/texture.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace engine::gl {

namespace {

// The baked font holds ASCII 32..127; anything else (bytes of UTF-8 text too, whether char is
// signed or not) draws as a question mark.
int Printable(char ch) {
  const unsigned char c = static_cast<unsigned char>(ch);
  // Callers subtract 32 and index the 96 baked glyphs, so both ends matter: 32 gives slot 0, 127
  // gives slot 95, and no byte reaches outside the table.
  return c < 32 || c >= 128 ? '?' : c;
}

// The device whose release hooks are installed. The destructor compares against it, so a device
// that failed to start, or was followed by another, leaves the hooks alone.
GlDevice* g_current = nullptr;

// Device names freed from destructors are deleted at the next frame, inside the context.
std::vector<GLuint> g_deadTextures;
std::vector<GLuint> g_deadBuffers;
std::vector<GLuint> g_deadArrays;

// GlDevice::Init installs this and ReleaseMesh as the release hooks. They only queue names, since
// a texture or mesh may be destroyed while no context is current; FlushDead does the deleting.
void ReleaseTexture(uint32_t name) { g_deadTextures.push_back(name); }
void ReleaseMesh(uint32_t vao, uint32_t vbo, uint32_t ibo) {
  g_deadArrays.push_back(vao);
  g_deadBuffers.push_back(vbo);
  g_deadBuffers.push_back(ibo);
}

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

// Leaves the new texture bound to the active unit, and callers build on that: Font generates
// mipmaps and EnsureShadowMap sets the comparison mode without binding again. Null pixels reserve
// storage for a render target. Only level 0 is filled, so a mipmapped minFilter needs
// glGenerateMipmap afterwards.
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
  // Attribute locations take effect at link time, so this has to come before glLinkProgram.
  // Location 0 is where MeshAttributes puts the position.
  glBindAttribLocation(p, 0, "aPos");
  glLinkProgram(p);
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

// Locations of uniforms that the scene, sky and beam programs share by name, so SetFogUniforms can
// feed all three. A name a program lacks gives -1, and GL ignores uniform calls on -1.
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

// Where a blended text item's glyphs lie in the text buffer.
struct TextRange {
  uint32_t first = 0, count = 0;
  GLuint atlas = 0;
};

// The scene program's uniforms, one set per compiled variant.
struct SceneProgram {
  GLuint prog = 0;
  GLint model, viewProj, normalMat, uvTransform, lightCount, lightPos, lightColor, lightSpot, lightSpot2, ambient,
      color, emission, specular, lit, texMode, tex, beams, beamTexel, worldUv, hasNormal, normalTex, decalCount,
      decalBox, decalRect, decalColor, decalTex;
  FogUniforms fog;
  // Leaves prog at 0 on failure, which Cutout tests. Uniforms a variant does not use come back as
  // -1; Draw checks hasNormal for that to skip normal maps altogether.
  bool Build(bool gles, const std::string& defines, std::string& error) {
    prog = Link(ShaderSource::SceneVertex, ShaderSource::SceneFragment, gles, error, defines);
    if (!prog) return false;
    auto u = [this](const char* n) { return glGetUniformLocation(prog, n); };
    model = u("uModel"), viewProj = u("uViewProj"), normalMat = u("uNormalMat"), uvTransform = u("uUvTransform");
    lightCount = u("uLightCount"), lightPos = u("uLightPos"), lightColor = u("uLightColor");
    lightSpot = u("uLightSpot"), lightSpot2 = u("uLightSpot2"), ambient = u("uAmbient"), color = u("uColor");
    emission = u("uEmission"), specular = u("uSpecular"), lit = u("uLit"), texMode = u("uTexMode");
    tex = u("uTex"), beams = u("uBeams"), beamTexel = u("uBeamTexel");
    worldUv = u("uWorldUv"), hasNormal = u("uHasNormal"), normalTex = u("uNormalTex");
    decalCount = u("uDecalCount"), decalBox = u("uDecalBox"), decalRect = u("uDecalRect");
    decalColor = u("uDecalColor"), decalTex = u("uDecalTex");
    fog.Find(prog);
    return true;
  }
};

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
  // lie in front of the depth the beam pass saw). Variants by bits: 1 shadow lookups, 2 normal
  // maps; the beam pass only has the shadow bit. Opaque surfaces that cannot have holes draw
  // without a discard, so the rasteriser tests depth before shading; cut-out ones (few, compiled
  // when first met) keep it.
  SceneProgram opaqueProg[4], cutoutProg[4], blendedProg[4];
  GLuint skyProg = 0, shadowProg = 0, beamProg[2] = {};
  GLuint postProg[2] = {};  // [1] with chromatic aberration
  // Failures are remembered so that a broken shader is not compiled again each frame. sceneFailed
  // sends every later frame to variant 0, even where another variant had built before;
  // cutoutFailed only stops further builds, and cut-out variants already made stay in use.
  bool sceneBuilt[4] = {}, sceneFailed = false, postFailed = false, cutoutFailed = false;
  GLint shadowModel = -1, shadowViewProj = -1;
  // Dust motes: their program (built when first needed) and a stream of their points.
  GLuint moteProg = 0, moteVao = 0, moteVbo = 0;
  GLint moteViewProj = -1, motePixels = -1, moteFog = -1;
  size_t moteCapacity = 0;
  bool moteFailed = false;
  GLuint shadowTex = 0, shadowFbo = 0;
  int shadowSize = 0;
  // Core GL does not draw without a bound vertex array, even when the shader reads no attributes,
  // hence emptyVao for the full-screen triangles. whiteTex fills a sampler when an item has no
  // picture or the frame has no decal sheet.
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
        saturation, contrast, gamma, grain, grainSeed;
  } pu[2]{};

  // Off-screen targets at the render scale.
  int rtW = 0, rtH = 0, rtSamples = -1, rtBeamDivisor = 0;
  GLuint colorTex = 0, colorFbo = 0, depthTex = 0;
  // The beam pass's target: the scene target divided by the quality level's beam divisor.
  int beamW = 0, beamH = 0;
  GLuint beamTex = 0, beamFbo = 0;
  // Pointers into the list's opaque items, valid only for the frame that filled them. cutouts
  // keeps the list's order, which OpaquePass relies on, while prepass is sorted by depth.
  std::vector<const RenderItem*> prepass, cutouts;
  GLuint msFbo = 0, msColorRbo = 0, msDepthRbo = 0;
  int maxSamples = 0;
  bool anisotropy = false;
  float maxAniso = 1;

  std::vector<TextRange> textRanges;  // by index into the list's blended items
  std::vector<MeshVertex> textVerts;
  GLuint textVao = 0, textVbo = 0;
  size_t textCapacity = 0;
  // std::less<> allows lookup by string_view without building a string. Map nodes do not move, so
  // pointers returned by Font stay valid while other fonts are added.
  std::map<std::string, FontAtlas, std::less<>> fonts;
  int anisoCap = 1;  // the frame's quality level's

  // Pass timing (measuring only): the driver is waited for at each mark.
  bool timing = false;
  std::chrono::steady_clock::time_point mark;
  void StartTiming();
  void Mark(RenderStats& stats, int pass);

  bool Init(std::string& error);
  bool BuildSceneVariant(int sh, std::string& error);
  bool BuildPostVariant(int c, std::string& error);
  int SceneVariant(int sh);  // the variant to draw with: `sh` when it builds, else 0
  const SceneProgram* Cutout(int sh);  // null when it does not build
  int PostVariant(int c);
  void EnsureTargets(int w, int h, int samples, int beamDivisor);
  void UploadMesh(const Mesh& m);
  GLuint Texture(const engine::Texture& t);
  void FlushDead();
  FontAtlas* Font(std::string_view path);
  void AppendText(const RenderText& t, TextRange& range);
  void UploadText(const RenderList& list);
  void SetFogUniforms(const FogUniforms& u, const RenderList& list);
  void BeginScene(const SceneProgram& p, const RenderList& list, int rw, int rh);
  void Draw(const SceneProgram& p, const RenderList& list, const RenderItem& d, const TextRange* text,
            RenderStats& stats);
  void SetCull(const RenderItem& d);
  void DrawIndexed(const Mesh& mesh, uint32_t firstIndex, uint32_t indexCount);
  void EnsureShadowMap(int size);
  // The passes, in the order they run.
  void ShadowPass(const RenderList& list, RenderStats& stats);
  void DepthPrepass(const RenderList& list, RenderStats& stats);
  void BeamPass(const RenderList& list, int sh, int rw, int rh, RenderStats& stats);
  void OpaquePass(const RenderList& list, int sh, int rw, int rh, RenderStats& stats);
  void SkyPass(const RenderList& list, int rw, int rh, RenderStats& stats);
  void BlendedPass(const RenderList& list, int sh, int rw, int rh, RenderStats& stats);
  void MotePass(const RenderList& list, int rh, RenderStats& stats);
  void PostPass(const RenderList& list, RenderStats& stats);
};

GlDevice::GlDevice(bool gles) : gles_(gles), impl_(std::make_unique<Impl>()) { impl_->gles = gles; }

// UploadMesh and Texture compare the context number kept with each cached handle to g_gpuContext,
// so raising it makes a later device upload everything again. The queued names are dropped without
// a GL call, as the context may already be gone.
GlDevice::~GlDevice() {
  if (g_current == this) {
    ++g_gpuContext;  // whatever this device made dies with its context
    g_current = nullptr;
    g_releaseTextureHandle = nullptr;
    g_releaseMeshHandles = nullptr;
  }
  g_deadTextures.clear();
  g_deadBuffers.clear();
  g_deadArrays.clear();
}

// The context number goes up before anything is made, so handles left by an earlier context are no
// longer taken for live ones. The hooks go in last: a failed Init installs none.
bool GlDevice::Init(std::string& error) {
  ++g_gpuContext;
  if (!impl_->Init(error)) return false;
  g_current = this;
  g_releaseTextureHandle = &ReleaseTexture;
  g_releaseMeshHandles = &ReleaseMesh;
  return true;
}

// The shadow variants and each post variant compile when a frame first needs them: each program
// costs the software rasteriser megabytes, and most scenes never use some of them.
bool GlDevice::Impl::BuildSceneVariant(int v, std::string& error) {
  if (sceneBuilt[v]) return true;
  // v = 3 puts both defines into the opaque and blended programs, while the beam program below
  // takes only the shadow one.
  const std::string shadows = v & 1 ? "#define SHADOWS\n" : "";
  const std::string defines = shadows + (v & 2 ? "#define NORMAL_MAP\n" : "");
  if (!opaqueProg[v].Build(gles, defines + "#define BEAM_TEXTURE\n#define SOLID\n", error)) return false;
  if (!blendedProg[v].Build(gles, defines, error)) return false;
  const int sh = v & 1;
  if (!beamProg[sh]) {
    beamProg[sh] = Link(ShaderSource::PostVertex, ShaderSource::BeamFragment, gles, error, shadows);
    if (!beamProg[sh]) return false;
    bu[sh].depth = glGetUniformLocation(beamProg[sh], "uDepth");
    bu[sh].invViewProj = glGetUniformLocation(beamProg[sh], "uInvViewProj");
    bu[sh].skyDistance = glGetUniformLocation(beamProg[sh], "uSkyDistance");
    bu[sh].fog.Find(beamProg[sh]);
  }
  return sceneBuilt[v] = true;
}

bool GlDevice::Impl::BuildPostVariant(int c, std::string& error) {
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
  pu[c].gamma = u("uGamma");
  pu[c].grain = u("uGrain");
  pu[c].grainSeed = u("uGrainSeed");
  return true;
}

// Takes the same bits as SceneVariant and compiles on first use. On a null result OpaquePass draws
// no cut-out surfaces. Leaving out SOLID is what sets this program apart from the opaque one.
const SceneProgram* GlDevice::Impl::Cutout(int sh) {
  if (!cutoutProg[sh].prog && !cutoutFailed) {
    std::string error;
    const std::string defines = std::string(sh & 1 ? "#define SHADOWS\n" : "") + (sh & 2 ? "#define NORMAL_MAP\n" : "");
    if (!cutoutProg[sh].Build(gles, defines + "#define BEAM_TEXTURE\n", error)) {
      Log::Error("cut-out shaders: " + error);
      cutoutFailed = true;
    }
  }
  return cutoutProg[sh].prog ? &cutoutProg[sh] : nullptr;
}

// A variant that fails to compile falls back to the plain one, with one error in the log.
int GlDevice::Impl::SceneVariant(int v) {
  std::string error;
  if (v && !sceneFailed && !BuildSceneVariant(v, error)) {
    Log::Error("scene shader variant " + std::to_string(v) + ": " + error);
    sceneFailed = true;
  }
  return v && !sceneFailed ? v : 0;
}
// Init does not build the plain post variant; it is made here when first needed. The returned
// index selects both the program and its uniform locations.
int GlDevice::Impl::PostVariant(int c) {
  std::string error;
  if (c && !postFailed && !BuildPostVariant(c, error)) {
    Log::Error("post-pass shader: " + error);
    postFailed = true;
  }
  if (c && !postFailed) return c;
  if (!postProg[0] && !BuildPostVariant(0, error)) Log::Error("post-pass shader: " + error);
  return 0;
}

// Scene variant 0, the sky and the depth-only program must all link here, or this returns false
// with error set. The post, cut-out and dust programs wait until a frame needs them, and their
// failures are logged instead.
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
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTex);
    glBindTexture(GL_TEXTURE_2D, whiteTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps; with its single level the texture would be
    // incomplete, so a plain filter has to be set.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
  glGenVertexArrays(1, &textVao);
  glGenBuffers(1, &textVbo);
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  anisotropy = HasExtension("GL_EXT_texture_filter_anisotropic") ||
               HasExtension("GL_ARB_texture_filter_anisotropic");
  // Without the extension maxAniso stays 1 and Texture leaves the anisotropy parameter alone,
  // which GL would reject as an unknown enum.
  if (anisotropy) glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAniso);
  prepass.reserve(512);
  cutouts.reserve(64);
  textRanges.reserve(64);
  if (glGetError() != GL_NO_ERROR) Log::Warning("GL reported an error while setting up the renderer");
  return true;
}

void GlDevice::Impl::FlushDead() {
  if (!g_deadTextures.empty()) glDeleteTextures(static_cast<GLsizei>(g_deadTextures.size()), g_deadTextures.data());
  if (!g_deadBuffers.empty()) glDeleteBuffers(static_cast<GLsizei>(g_deadBuffers.size()), g_deadBuffers.data());
  if (!g_deadArrays.empty()) glDeleteVertexArrays(static_cast<GLsizei>(g_deadArrays.size()), g_deadArrays.data());
  g_deadTextures.clear();
  g_deadBuffers.clear();
  g_deadArrays.clear();
}

void GlDevice::Impl::EnsureTargets(int w, int h, int samples, int beamDivisor) {
  // Capped before the comparison below: with a limit of 4, a request for 8 is stored as 4 and
  // matches next frame, instead of rebuilding the targets every time.
  samples = std::min(samples, maxSamples);
  beamDivisor = std::max(beamDivisor, 1);
  if (w == rtW && h == rtH && samples == rtSamples && beamDivisor == rtBeamDivisor) return;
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
    msFbo = msColorRbo = msDepthRbo = 0;
  }
  // Recorded even if the multisampled target fails further down, so the attempt is not repeated
  // until a size or setting changes.
  rtW = w, rtH = h, rtSamples = samples, rtBeamDivisor = beamDivisor;
  colorTex = MakeTexture2D(w, h, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, nullptr, GL_LINEAR, GL_LINEAR);
  // A texture, so the beam pass can read how far each pixel's surface is.
  depthTex = MakeTexture2D(w, h, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr, GL_NEAREST, GL_NEAREST);
  glGenFramebuffers(1, &colorFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, colorFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTex, 0);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTex, 0);
  // Rounds up so that the last partial block still has a beam pixel: 1281 wide with a divisor of 2
  // gives (1281 + 1) / 2 = 641.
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
      msFbo = 0;
    }
  }
}

// The bound vertex array reads MeshVertex records from the bound array buffer.
static void MeshAttributes() {
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
}

// The gpu fields are a cache kept on the mesh. A handle from another context is forgotten, not
// deleted, since its number may now belong to something else; a matching version returns at once;
// a changed one refills the same buffers. DrawIndexed needs this call first, because it sets
// gpuVao.
void GlDevice::Impl::UploadMesh(const Mesh& m) {
  if (m.gpuContext != g_gpuContext) m.gpuVao = 0;
  if (m.gpuVao && m.gpuVersion == m.version()) return;
  if (!m.gpuVao) {
    m.gpuContext = g_gpuContext;
    glGenVertexArrays(1, &m.gpuVao);
    glGenBuffers(1, &m.gpuVbo);
    glGenBuffers(1, &m.gpuIbo);
  }
  glBindVertexArray(m.gpuVao);
  glBindBuffer(GL_ARRAY_BUFFER, m.gpuVbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(MeshVertex)), m.vertices.data(),
               GL_STATIC_DRAW);
  // The element buffer binding is part of the vertex array's state, so the array has to be bound
  // before this; DrawIndexed then binds only the array.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.gpuIbo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)),
               m.indices.data(), GL_STATIC_DRAW);
  MeshAttributes();
  m.gpuVersion = m.version();
}

// Returns the GL name with the texture bound to the active unit, so callers must select the unit
// first. Pixels go up only when the version or context has changed, sampler settings only when
// their packed key has.
GLuint GlDevice::Impl::Texture(const engine::Texture& t) {
  if (t.gpuContext != g_gpuContext) t.gpuHandle = 0, t.gpuHasMips = false;
  const bool stale = !t.gpuHandle || t.gpuVersion != t.version();
  if (!t.gpuHandle) {
    glGenTextures(1, &t.gpuHandle);
    t.gpuContext = g_gpuContext;
  }
  glBindTexture(GL_TEXTURE_2D, t.gpuHandle);
  if (stale && t.PixelsForUpload()) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t.pixels().data());
    t.gpuOpaque = true;
    const std::vector<uint8_t>& px = t.pixels();
    // Looks at every fourth byte, the alpha, and stops at the first that is not 255. DepthPrepass
    // uses the answer to part solid surfaces from cut-outs, so a single pixel of alpha 254 makes
    // the whole texture a cut-out.
    for (size_t i = 3; i < px.size() && t.gpuOpaque; i += 4) t.gpuOpaque = px[i] == 255;
    // Without a rebuild the old chain stays only when there was one; a first upload always gets one.
    if (t.mipmaps && (t.wantsMipRebuild() || !t.gpuHasMips)) {
      glGenerateMipmap(GL_TEXTURE_2D);
      t.gpuHasMips = true;
    }
    if (t.releaseAfterUpload()) const_cast<engine::Texture&>(t).DropReadableCopy();
    else t.Uploaded();
    t.gpuSampler = -1;
  }
  t.gpuVersion = t.version();
  const int aniso = std::clamp(std::min(t.anisoLevel, anisoCap), 1, 16);
  // Packs the settings into one number: filter from bit 0, anisotropy from bit 4, wrap from bit
  // 12, mipmaps at bit 16. Anisotropy 8 with mipmaps adds 8 * 16 + 65536 = 65664 to the filter and
  // wrap parts.
  const int sampler = static_cast<int>(t.filterMode) | (aniso << 4) | (static_cast<int>(t.wrap) << 12) | (t.gpuHasMips << 16);
  if (sampler != t.gpuSampler) {
    // A mipmap filter is chosen only when a chain exists, since a texture without its lower levels
    // would be incomplete. Magnifying never uses mipmaps, so only Point changes magF.
    GLint minF = GL_LINEAR, magF = GL_LINEAR;
    switch (t.filterMode) {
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

// Each path is tried once: its entry goes into the map with ok false before any check, so a failed
// font is found again at the next lookup without rereading the file or repeating the warning.
FontAtlas* GlDevice::Impl::Font(std::string_view name) {
  auto it = fonts.find(name);
  if (it != fonts.end()) return it->second.ok ? &it->second : nullptr;
  const std::string path(name);
  FontAtlas& a = fonts[path];
  if (!IsSafeContentPath(path)) return nullptr;
  std::vector<unsigned char> ttf;
  if (std::string why; !ReadFile(ContentPath(path), ttf, why) || ttf.empty()) {
    Log::Warning("TextMesh: font file '" + path + "' " + (why.empty() ? "is empty" : why));
    return nullptr;
  }
  std::vector<unsigned char> bitmap(static_cast<size_t>(a.size) * a.size);
  // stb returns a positive row count only when all 96 glyphs fit. Otherwise this just warns, and
  // the atlas is used with the glyphs that did get in.
  if (stbtt_BakeFontBitmap(ttf.data(), 0, a.pixelHeight, bitmap.data(), a.size, a.size, 32, 96, a.chars) <= 0) {
    Log::Warning("TextMesh: font '" + path + "' does not fit its atlas");
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  a.texture = MakeTexture2D(a.size, a.size, GL_R8, GL_RED, GL_UNSIGNED_BYTE, bitmap.data(), GL_LINEAR_MIPMAP_LINEAR,
                            GL_LINEAR);
  // Works on the atlas because MakeTexture2D left it bound; the mipmapped filter chosen above
  // needs the lower levels before the first draw.
  glGenerateMipmap(GL_TEXTURE_2D);
  a.ok = true;
  return &a;
}

// Lays the text out in the object's x/y plane: glyph quads scaled so a line is `characterSize` tall.
void GlDevice::Impl::AppendText(const RenderText& t, TextRange& item) {
  FontAtlas* a = Font(t.font);
  // Set before the font check, so a missing font leaves a valid empty range, which BlendedPass
  // skips.
  item.first = static_cast<uint32_t>(textVerts.size());
  item.count = 0;
  if (!a) return;
  item.atlas = a->texture;
  // World units per atlas pixel: a characterSize of 0.5 over 64 pixels gives 0.0078, so a 64 pixel
  // line comes out 0.5 tall.
  const float k = t.characterSize / a->pixelHeight;
  // Line widths first, for the anchor.
  float lineW[64] = {};
  int lines = 1;
  {
    float x = 0, y = 0;
    for (char ch : t.text) {
      if (ch == '\n') {
        // Lines past the 64th share the last slot, which keeps lineW within bounds; the second
        // walk applies the same limit with its min.
        if (lines < 64) ++lines;
        x = 0;
        continue;
      }
      const int c = Printable(ch);
      stbtt_aligned_quad q;
      // Called here only because it advances x; the quad is thrown away. Both walks must pass the
      // same arguments for the measured widths to fit the drawn glyphs.
      stbtt_GetBakedQuad(a->chars, a->size, a->size, c - 32, &x, &y, &q, 1);
      lineW[lines - 1] = x;
    }
  }
  const bool center = t.centered;
  // vertical shifts the block up by half its height per step: 0 hangs it below the origin, 1
  // centres it, 2 stands it above. Two lines are 128 pixels, so the first baseline is at 51.2,
  // 51.2 - 64 = -12.8 or 51.2 - 128 = -76.8.
  const float total = lines * a->pixelHeight;
  // Baseline offset of the first line, in pixels, y down.
  const float top = a->pixelHeight * 0.8f - total * 0.5f * static_cast<float>(std::min<int>(t.vertical, 2));
  int line = 0;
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
    for (const MeshVertex& v : {v00, v11, v01, v00, v10, v11}) textVerts.push_back(v);
    item.count += 6;
  }
}

void GlDevice::Impl::EnsureShadowMap(int size) {
  if (size == shadowSize) return;
  if (shadowTex) glDeleteTextures(1, &shadowTex);
  if (!shadowFbo) glGenFramebuffers(1, &shadowFbo);
  shadowTex = MakeTexture2D(size, size, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr, GL_LINEAR,
                            GL_LINEAR);
  // With comparison on, a shadow sampler returns the result of the depth test, not the depth
  // itself, and linear filtering can blend neighbouring results into a softer edge.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
  // The framebuffer holds depth alone. Desktop GL may call it incomplete while its draw and read
  // buffers still name a missing colour attachment.
  const GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  shadowSize = size;
}

void GlDevice::Impl::StartTiming() {
  if (!timing) return;
  glFinish();
  mark = std::chrono::steady_clock::now();
}
// Charges all the time since the previous mark to this pass and starts the next span. passMs is
// added to and not reset here, so clearing it is up to the caller.
void GlDevice::Impl::Mark(RenderStats& stats, int pass) {
  if (!timing) return;
  glFinish();
  const auto now = std::chrono::steady_clock::now();
  stats.passMs[pass] += std::chrono::duration<float, std::milli>(now - mark).count();
  mark = now;
}

// firstIndex counts indices while GL wants a byte offset into the element buffer: index 300
// becomes 1200. The mesh must have been through UploadMesh.
void GlDevice::Impl::DrawIndexed(const Mesh& mesh, uint32_t firstIndex, uint32_t indexCount) {
  glBindVertexArray(mesh.gpuVao);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT,
                 reinterpret_cast<void*>(static_cast<uintptr_t>(firstIndex) * sizeof(uint32_t)));
}

// Depth from the spot light's point of view, of every caster in its cone.
void GlDevice::Impl::ShadowPass(const RenderList& list, RenderStats& stats) {
  const int size = list.quality.shadowMapSize;
  EnsureShadowMap(size);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glViewport(0, 0, size, size);
  // glClear obeys the depth mask, so writing has to be on before the clear.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depth away from the light, more on steep slopes, so that a lit surface does
  // not shadow itself through rounding. The end of the pass switches it off, or it would shift the
  // camera's depth too.
  glPolygonOffset(1.5f, 2.0f);
  glDisable(GL_CULL_FACE);  // thin and open meshes cast from both sides
  glUseProgram(shadowProg);
  glUniformMatrix4fv(shadowViewProj, 1, GL_FALSE, &list.shadowViewProj[0][0]);
  const Mat4* lastModel = nullptr;
  for (const ShadowCaster& c : list.casters) {
    UploadMesh(*c.mesh);
    // Compares matrix values, not addresses, so neighbouring casters with the same placement send
    // it once.
    if (!lastModel || *lastModel != c.model) glUniformMatrix4fv(shadowModel, 1, GL_FALSE, &c.model[0][0]);
    lastModel = &c.model;
    DrawIndexed(*c.mesh, c.firstIndex, c.indexCount);
    ++stats.drawCalls;
    stats.triangles += static_cast<int>(c.indexCount / 3);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
}

// Depth first, near to far: the shading pass then colours each pixel once.
void GlDevice::Impl::DepthPrepass(const RenderList& list, RenderStats& stats) {
  // Splits the opaque items into solid ones, whose depth is written here, and cut-outs, left for
  // OpaquePass because this program is given no texture to find their holes. Expects the scene
  // framebuffer to be bound, which RenderFrame sees to after the shadow pass.
  prepass.clear();
  cutouts.clear();
  for (const RenderItem& d : list.opaque) {
    // Read only when texMode says Texture, so other items may leave it null. The comma expression
    // uploads first, because the upload is what settles gpuOpaque.
    const engine::Texture* albedo = d.maps[static_cast<int>(MaterialMap::Albedo)];
    // Cut-out textures leave holes the depth must keep; the upload tells which those are.
    if (d.texMode != TexMode::Texture || (Texture(*albedo), albedo->gpuOpaque)) prepass.push_back(&d);
    else cutouts.push_back(&d);
  }
  std::sort(prepass.begin(), prepass.end(), [](const RenderItem* a, const RenderItem* b) {
    return a->depth != b->depth ? a->depth < b->depth : a->order < b->order;
  });
  glUseProgram(shadowProg);
  glUniformMatrix4fv(shadowViewProj, 1, GL_FALSE, &list.viewProj[0][0]);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  for (const RenderItem* d : prepass) {
    UploadMesh(*d->mesh);
    SetCull(*d);
    glUniformMatrix4fv(shadowModel, 1, GL_FALSE, &d->model[0][0]);
    DrawIndexed(*d->mesh, d->firstIndex, d->indexCount);
    ++stats.drawCalls;
    stats.triangles += static_cast<int>(d->indexCount / 3);
  }
  // The mask is global state and governs glClear as well; left off, no later pass would write
  // colour.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// The beams, once per pixel of their smaller target, up to the depth the pre-pass left.
void GlDevice::Impl::BeamPass(const RenderList& list, int sh, int rw, int rh, RenderStats& stats) {
  sh &= 1;  // the beams have no normal-map variant
  glBindFramebuffer(GL_FRAMEBUFFER, beamFbo);
  glViewport(0, 0, beamW, beamH);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  if (list.beams.empty()) {
    // The opaque and sky passes sample beamTex whether or not there are beams, so it must not keep
    // an earlier frame's. It becomes 0, 0, 0, 1, the clear colour set by RenderFrame.
    glClear(GL_COLOR_BUFFER_BIT);
    return;
  }
  if (msFbo) {
    // Multisampled depth cannot be sampled: resolve it into the plain target's texture.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, colorFbo);
    // GL resolves depth only between equal formats and rectangles and with GL_NEAREST; both sides
    // are 24 bit depth of rw by rh.
    glBlitFramebuffer(0, 0, rw, rh, 0, 0, rw, rh, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, beamFbo);
  }
  glUseProgram(beamProg[sh]);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowTex);
  glActiveTexture(GL_TEXTURE3);
  glBindTexture(GL_TEXTURE_2D, depthTex);
  glUniform1i(bu[sh].depth, 3);
  glUniformMatrix4fv(bu[sh].invViewProj, 1, GL_FALSE, &list.invViewProj[0][0]);
  glUniform1f(bu[sh].skyDistance, list.skyDistance);
  SetFogUniforms(bu[sh].fog, list);
  glBindVertexArray(emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.drawCalls;
  // depthTex is also attached to colorFbo, which the next pass may draw into; leaving it bound for
  // sampling meanwhile risks a feedback loop, with undefined results.
  glBindTexture(GL_TEXTURE_2D, 0);
}

// Sets what stays the same for a run of draws; Draw sends the rest for each item and relies on
// this program being in use. Uniforms belong to their program, so switching variants takes another
// call. The units are fixed: 0 albedo or glyphs, 1 shadow map, 2 beams, 4 normal map, 5 decal
// sheet.
void GlDevice::Impl::BeginScene(const SceneProgram& p, const RenderList& list, int rw, int rh) {
  glUseProgram(p.prog);
  glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, &list.viewProj[0][0]);
  glUniform3fv(p.ambient, 1, &list.ambient[0]);
  glUniform1i(p.tex, 0);
  glUniform1i(p.beams, 2);
  glUniform1i(p.normalTex, 4);
  glUniform1i(p.decalTex, 5);
  glUniform2f(p.beamTexel, 1.0f / rw, 1.0f / rh);
  SetFogUniforms(p.fog, list);
  glActiveTexture(GL_TEXTURE5);
  glBindTexture(GL_TEXTURE_2D, list.decalSheet ? Texture(*list.decalSheet) : whiteTex);
  glActiveTexture(GL_TEXTURE0);
}

void GlDevice::Impl::OpaquePass(const RenderList& list, int sh, int rw, int rh, RenderStats& stats) {
  const GLuint sceneFbo = msFbo ? msFbo : colorFbo;
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
  glViewport(0, 0, rw, rh);
  glEnable(GL_DEPTH_TEST);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowTex);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, beamTex);
  glActiveTexture(GL_TEXTURE0);
  // In the list's order: the pre-pass only settled which surface each pixel shows. Surfaces the
  // shadowing light does not reach draw without the shadow lookup, the rest after them.
  const int plain = sh & ~1;
  BeginScene(opaqueProg[plain], list, rw, rh);
  // cutouts was filled in the order of list.opaque, so one forward walk with a single iterator is
  // enough to leave them out of both loops; they come last, with a program that can discard.
  auto cut = cutouts.begin();
  bool anyShadowed = false;
  for (const RenderItem& d : list.opaque)
    if (cut != cutouts.end() && *cut == &d) ++cut;
    else if (plain != sh && d.shadowed) anyShadowed = true;
    else Draw(opaqueProg[plain], list, d, nullptr, stats);
  if (anyShadowed) {
    BeginScene(opaqueProg[sh], list, rw, rh);
    cut = cutouts.begin();
    for (const RenderItem& d : list.opaque)
      if (cut != cutouts.end() && *cut == &d) ++cut;
      else if (d.shadowed) Draw(opaqueProg[sh], list, d, nullptr, stats);
  }
  // Holes in front of a solid surface show it whichever draws first.
  if (const SceneProgram* p = cutouts.empty() ? nullptr : Cutout(sh)) {
    BeginScene(*p, list, rw, rh);
    for (const RenderItem* d : cutouts) Draw(*p, list, *d, nullptr, stats);
  }
}

// Where nothing was drawn, the fog (or background) colour and the beams to the sky distance.
void GlDevice::Impl::SkyPass(const RenderList& list, int rw, int rh, RenderStats& stats) {
  glUseProgram(skyProg);
  glUniformMatrix4fv(ku.invViewProj, 1, GL_FALSE, &list.invViewProj[0][0]);
  glUniform3fv(ku.background, 1, &list.background[0]);
  glUniform1i(ku.beams, 2);
  glUniform2f(ku.beamTexel, 1.0f / rw, 1.0f / rh);
  SetFogUniforms(ku.fog, list);
  // Stays off through BlendedPass, which turns it back on at its end: blended items are tested
  // against the surfaces but do not hide what is drawn after them.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.drawCalls;
}

// Draws in the list's order and does no sorting, so the list has to come far to near for
// overlapping items to blend correctly. textRanges[i] belongs to blended[i], as UploadText filled
// it from this same list.
void GlDevice::Impl::BlendedPass(const RenderList& list, int sh, int rw, int rh, RenderStats& stats) {
  if (!list.blended.empty()) {
    BeginScene(blendedProg[sh], list, rw, rh);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that an opaque target stays opaque: over alpha 1, a source
    // alpha of 0.25 leaves 0.25 + 0.75 = 1, where the colour factors would leave 0.0625 + 0.75 =
    // 0.8125.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (size_t i = 0; i < list.blended.size(); ++i) {
      const RenderItem& d = list.blended[i];
      const TextRange* text = d.texMode == TexMode::Glyphs ? &textRanges[i] : nullptr;
      if (text && !text->count) continue;
      Draw(blendedProg[sh], list, d, text, stats);
    }
    glDisable(GL_BLEND);
  }
  // Outside the if, because SkyPass has switched depth writes off whether or not anything is
  // blended.
  glDepthMask(GL_TRUE);
}

// Dust last in the scene: over surfaces and glass, under nothing it is behind (depth tested,
// not written).
void GlDevice::Impl::MotePass(const RenderList& list, int rh, RenderStats& stats) {
  // A failed build is tried and logged once; after that the frames go without dust.
  if (list.motes.empty() || moteFailed) return;
  if (!moteProg) {
    std::string error;
    moteProg = Link(ShaderSource::MoteVertex, ShaderSource::MoteFragment, gles, error, "");
    if (!moteProg) {
      Log::Error("dust shader: " + error);
      moteFailed = true;
      return;
    }
    moteViewProj = glGetUniformLocation(moteProg, "uViewProj");
    motePixels = glGetUniformLocation(moteProg, "uPixelsPerUnit");
    moteFog = glGetUniformLocation(moteProg, "uFogDensity");
    glGenVertexArrays(1, &moteVao);
    glGenBuffers(1, &moteVbo);
  }
  glBindVertexArray(moteVao);
  glBindBuffer(GL_ARRAY_BUFFER, moteVbo);
  const size_t bytes = list.motes.size() * sizeof(RenderMote);
  // Reserves twice what is needed, so a slowly growing mote count seldom makes the buffer anew.
  // The capacity starts at 0 and the list is not empty here, so the first use always comes this
  // way and sets the attributes.
  if (bytes > moteCapacity) {
    moteCapacity = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(moteCapacity), nullptr, GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(RenderMote), reinterpret_cast<void*>(offsetof(RenderMote, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 1, GL_FLOAT, GL_FALSE, sizeof(RenderMote), reinterpret_cast<void*>(offsetof(RenderMote, radius)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, sizeof(RenderMote), reinterpret_cast<void*>(offsetof(RenderMote, color)));
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), list.motes.data());
  glUseProgram(moteProg);
  glUniformMatrix4fv(moteViewProj, 1, GL_FALSE, &list.viewProj[0][0]);
  // Pixels that one unit covers at distance 1. With a 60 degree field of view proj[1][1] is 1.732,
  // so a target 1080 high gives 1.732 * 540, about 935.
  glUniform1f(motePixels, list.proj[1][1] * 0.5f * static_cast<float>(rh));
  glUniform1f(moteFog, list.fogDensity);
  // Desktop GL takes the point size from the shader only with this enabled; GL ES always does and
  // has no such switch.
  if (!gles) glEnable(GL_PROGRAM_POINT_SIZE);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  // Added light gives the same sum in any order, so the motes need no sorting.
  glBlendFunc(GL_ONE, GL_ONE);
  glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(list.motes.size()));
  ++stats.drawCalls;
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  if (!gles) glDisable(GL_PROGRAM_POINT_SIZE);
}

// Into the window, at its full size.
void GlDevice::Impl::PostPass(const RenderList& list, RenderStats& stats) {
  // Framebuffer 0 is the window. The scene target may differ from it in size, and colorTex's
  // linear filter does the scaling.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, list.width, list.height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  const PostProcessState& pp = list.post;
  const int chroma = PostVariant(pp.chromaticAberration > 0 ? 1 : 0);
  glUseProgram(postProg[chroma]);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, colorTex);
  glUniform1i(pu[chroma].scene, 0);
  glUniform1f(pu[chroma].aspect, static_cast<float>(list.width) / static_cast<float>(list.height));
  glUniform1f(pu[chroma].vignette, pp.vignette);
  glUniform1f(pu[chroma].vignetteSmooth, pp.vignetteSmoothness);
  glUniform3f(pu[chroma].vignetteColor, pp.vignetteColor.r, pp.vignetteColor.g, pp.vignetteColor.b);
  glUniform1f(pu[chroma].lens, pp.lensDistortion / 100.0f);
  glUniform1f(pu[chroma].lensScale, pp.lensScale);
  glUniform1f(pu[chroma].chroma, pp.chromaticAberration);
  glUniform3f(pu[chroma].filter, pp.colorFilter.r, pp.colorFilter.g, pp.colorFilter.b);
  // Exposure is in stops: +1 doubles the light, -1 halves it.
  glUniform1f(pu[chroma].exposure, std::exp2(pp.postExposure));
  // Percent round a neutral 1: -100 gives 0, 0 gives 1 and 50 gives 1.5; contrast works likewise.
  glUniform1f(pu[chroma].saturation, 1 + pp.saturation / 100.0f);
  glUniform1f(pu[chroma].contrast, 1 + pp.contrast / 100.0f);
  glUniform1f(pu[chroma].gamma, 1.0f / list.brightness);
  glUniform1f(pu[chroma].grain, pp.grain);
  glUniform1f(pu[chroma].grainSeed, pp.grainSeed);
  glBindVertexArray(emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats.drawCalls;
  glBindVertexArray(0);
}

// The program must already be in use, as glUniform writes to the current one, and the shadow map
// must be bound to unit 1.
void GlDevice::Impl::SetFogUniforms(const FogUniforms& u, const RenderList& list) {
  glUniform3fv(u.camPos, 1, &list.camPos[0]);
  glUniform4f(u.fog, list.fogColor.r, list.fogColor.g, list.fogColor.b, list.fogDensity);
  glUniform1f(u.scatter, list.scatter);
  // Beams past kMaxBeams are dropped, since the arrays below have that size; with none, the array
  // uploads are skipped.
  const int n = std::min<int>(static_cast<int>(list.beams.size()), kMaxBeams);
  glUniform1i(u.beamCount, n);
  glUniform1i(u.beamSteps, std::clamp(list.quality.beamSteps, 1, 32));
  glUniformMatrix4fv(u.shadowMatrix, 1, GL_FALSE, &list.shadowMatrix[0][0]);
  glUniform1i(u.shadowMap, 1);
  Vec4 p[kMaxBeams], c[kMaxBeams], s[kMaxBeams], s2[kMaxBeams];
  for (int i = 0; i < n; ++i) {
    const RenderLight& b = list.beams[i];
    p[i] = b.pos, c[i] = b.color, s[i] = b.spot, s2[i] = b.spot2;
  }
  if (n) {
    glUniform4fv(u.beamPos, n, &p[0][0]);
    glUniform4fv(u.beamColor, n, &c[0][0]);
    glUniform4fv(u.beamSpot, n, &s[0][0]);
    glUniform4fv(u.beamSpot2, n, &s2[0][0]);
  }
}

void GlDevice::Impl::SetCull(const RenderItem& d) {
  if (d.cull) glEnable(GL_CULL_FACE);
  else glDisable(GL_CULL_FACE);
  // A mirroring scale turns the winding over.
  glFrontFace(d.mirrored ? GL_CW : GL_CCW);
}

void GlDevice::Impl::Draw(const SceneProgram& su, const RenderList& list, const RenderItem& d, const TextRange* text,
                          RenderStats& stats) {
  const int n = d.lightCount;
  Vec4 lp[kMaxLights], lc[kMaxLights], ls[kMaxLights], ls2[kMaxLights];
  for (int i = 0; i < n; ++i) {
    const RenderLight& l = list.lights[d.lights[i]];
    lp[i] = l.pos, lc[i] = l.color, ls[i] = l.spot, ls2[i] = l.spot2;
  }
  glUniform1i(su.lightCount, n);
  if (n) {
    glUniform4fv(su.lightPos, n, &lp[0][0]);
    glUniform4fv(su.lightColor, n, &lc[0][0]);
    glUniform4fv(su.lightSpot, n, &ls[0][0]);
    glUniform4fv(su.lightSpot2, n, &ls2[0][0]);
  }
  glUniformMatrix4fv(su.model, 1, GL_FALSE, &d.model[0][0]);
  // The inverse transpose keeps normals at right angles to the surface under uneven scale. Stretch
  // x by 2 and a slope along (1, -1) runs along (2, -1); its normal (1, 1) becomes (0.5, 1), and 2
  // * 0.5 - 1 * 1 = 0.
  const glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(d.model)));
  glUniformMatrix3fv(su.normalMat, 1, GL_FALSE, &nm[0][0]);
  glUniform4fv(su.uvTransform, 1, &d.uvTransform[0]);
  glUniform4fv(su.color, 1, &d.color[0]);
  glUniform3fv(su.emission, 1, &d.emission[0]);
  glUniform2f(su.specular, d.specular.x, d.specular.y);
  glUniform1i(su.lit, d.lit ? 1 : 0);
  glUniform1i(su.texMode, static_cast<int>(d.texMode));
  glUniform1i(su.worldUv, d.worldUv ? 1 : 0);
  const engine::Texture* normal = d.maps[static_cast<int>(MaterialMap::Normal)];
  // -1 means the variant has no use for normal maps; the texture is then neither uploaded nor
  // bound.
  if (su.hasNormal >= 0) {
    glUniform1i(su.hasNormal, normal ? 1 : 0);
    if (normal) {
      glActiveTexture(GL_TEXTURE4);
      glBindTexture(GL_TEXTURE_2D, Texture(*normal));
    }
  }
  // Without a sheet the item's decals are switched off. Otherwise decalCount must fit
  // kMaxDecalsPerItem, the size of the arrays below.
  const int decals = list.decalSheet ? d.decalCount : 0;
  glUniform1i(su.decalCount, decals);
  if (decals) {
    Mat4 box[kMaxDecalsPerItem];
    Vec4 rect[kMaxDecalsPerItem], tint[kMaxDecalsPerItem];
    for (int i = 0; i < decals; ++i) {
      const RenderDecal& k = list.decals[d.decals[i]];
      box[i] = k.worldToBox, rect[i] = k.rect, tint[i] = Vec4(k.color.r, k.color.g, k.color.b, k.color.a);
    }
    glUniformMatrix4fv(su.decalBox, decals, GL_FALSE, &box[0][0][0]);
    glUniform4fv(su.decalRect, decals, &rect[0][0]);
    glUniform4fv(su.decalColor, decals, &tint[0][0]);
  }
  // The normal map may have left unit 4 active, and Texture binds to whichever unit is active, so
  // unit 0 has to be chosen before the albedo is asked for.
  glActiveTexture(GL_TEXTURE0);
  const engine::Texture* albedo = d.maps[static_cast<int>(MaterialMap::Albedo)];
  glBindTexture(GL_TEXTURE_2D, d.texMode == TexMode::Texture ? Texture(*albedo)
                               : text                         ? text->atlas
                                                              : whiteTex);
  SetCull(d);
  if (text) {
    glBindVertexArray(textVao);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(text->first), static_cast<GLsizei>(text->count));
    stats.triangles += static_cast<int>(text->count / 3);
  } else {
    UploadMesh(*d.mesh);
    DrawIndexed(*d.mesh, d.firstIndex, d.indexCount);
    stats.triangles += static_cast<int>(d.indexCount / 3);
  }
  ++stats.drawCalls;
}

// The glyphs of every text item, in one buffer.
void GlDevice::Impl::UploadText(const RenderList& list) {
  textVerts.clear();
  // One range per blended item, also for those without text, so that BlendedPass can use the same
  // index for both. Items that are not text keep the empty default.
  textRanges.assign(list.blended.size(), TextRange{});
  for (size_t i = 0; i < list.blended.size(); ++i)
    if (list.blended[i].texMode == TexMode::Glyphs) AppendText(list.blended[i].text, textRanges[i]);
  if (textVerts.empty()) return;
  glBindVertexArray(textVao);
  glBindBuffer(GL_ARRAY_BUFFER, textVbo);
  const size_t bytes = textVerts.size() * sizeof(MeshVertex);
  if (bytes > textCapacity) {
    textCapacity = bytes * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(textCapacity), nullptr, GL_DYNAMIC_DRAW);
    MeshAttributes();
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), textVerts.data());
}

// Uploads the texture first if needed and leaves it bound to the active unit, so the context must
// be current.
uint32_t GlDevice::TextureName(const Texture& t) { return impl_->Texture(t); }

void GlDevice::SetPassTiming(bool on) { impl_->timing = on; }

// Runs the passes in an order they depend on: shadows before anything that looks them up, depth
// before the beams that stop at it, beams before the opaque and sky passes that sample them, then
// blended items and dust over the finished surfaces. The device's context must be current
// throughout.
void GlDevice::RenderFrame(const RenderList& list, RenderStats& stats) {
  Impl& I = *impl_;
  I.StartTiming();
  I.FlushDead();
  // Has to be set before a texture is touched, as Texture reads it.
  I.anisoCap = list.quality.anisotropicCap;
  const RenderQuality& q = list.quality;
  // Rounded to the nearest pixel and at least 1, so a window of size 0 still gets valid targets:
  // 1366 * 0.75 = 1024.5 becomes 1025.
  const int rw = std::max(1, static_cast<int>(std::lround(list.width * q.renderScale)));
  const int rh = std::max(1, static_cast<int>(std::lround(list.height * q.renderScale)));
  I.EnsureTargets(rw, rh, q.msaa, q.beamDivisor);
  const GLuint sceneFbo = I.msFbo ? I.msFbo : I.colorFbo;
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
  glViewport(0, 0, rw, rh);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  // Equal depths must pass: after the pre-pass the visible solid surfaces are drawn again at the
  // depth already stored, and GL_LESS would reject them.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glFrontFace(GL_CCW);
  glCullFace(GL_BACK);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Without a camera the cleared black target still goes through the post pass, so the window does
  // not keep an old picture.
  if (list.hasCamera) {
    I.UploadText(list);
    I.Mark(stats, RenderStats::Setup);
    if (list.shadows) {
      I.ShadowPass(list, stats);
      // ShadowPass left its own framebuffer and viewport, and the pre-pass writes to whatever is
      // bound.
      glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
      glViewport(0, 0, rw, rh);
    }
    // Shadows and normal maps together ask for 1 | 2 = 3. A variant compiled here for the first
    // time adds its build to the Shadow time marked below.
    const int sh = I.SceneVariant((list.shadows ? 1 : 0) | (list.quality.normalMaps ? 2 : 0));
    I.Mark(stats, RenderStats::Shadow);
    I.DepthPrepass(list, stats);
    I.Mark(stats, RenderStats::Prepass);
    I.BeamPass(list, sh, rw, rh, stats);
    I.Mark(stats, RenderStats::Beams);
    I.OpaquePass(list, sh, rw, rh, stats);
    I.Mark(stats, RenderStats::Opaque);
    I.SkyPass(list, rw, rh, stats);
    I.Mark(stats, RenderStats::Sky);
    I.BlendedPass(list, sh, rw, rh, stats);
    I.MotePass(list, rh, stats);
    I.Mark(stats, RenderStats::Blended);
  } else {
    I.Mark(stats, RenderStats::Setup);
  }
  if (I.msFbo) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, I.msFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, I.colorFbo);
    // Multisampled colour resolves only between equal rectangles. Depth is left out, as nothing
    // after this reads it.
    glBlitFramebuffer(0, 0, rw, rh, 0, 0, rw, rh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  I.Mark(stats, RenderStats::Resolve);
  I.PostPass(list, stats);
  I.Mark(stats, RenderStats::Post);
}

}  // namespace engine::gl
