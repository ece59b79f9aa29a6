// GL back end of the interface: one shader, one streamed vertex buffer, per-batch textures.
#include "ui/gl/ui_renderer.h"

#include <SDL2/SDL_video.h>
#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

#include "core/log.h"
#include "input/input.h"
#include "ui/draw_list.h"
#include "ui/ui_system.h"

#include "render/texture.h"
#include "render/window.h"

namespace engine {

namespace {

// Draws a UiDrawList over the bound framebuffer and owns the GL objects this takes. The
// constructor builds the program, buffers and a white texture; Draw then streams all vertices and
// indices and issues one call per batch, choosing a texture and a shader mode for it. Impl caches
// device copies of atlases and pictures and sends them again when their version changes.
// DrawInterface keeps one renderer for the current context, and ReleaseInterfaceRenderer has to
// run before that context goes.
const char* kVertex = R"(
in vec2 a_pos;
in vec2 a_uv;
in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = vec4(a_pos / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The u_mode values must match those Draw sets. Glyph coverage scales only the alpha, so a glyph's
// edge keeps the vertex colour and fades out.
const char* kFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_tex;
uniform int u_mode;  // 0 colour, 1 texture, 2 glyph coverage in red
out vec4 o_color;
void main() {
  if (u_mode == 1) o_color = texture(u_tex, v_uv) * v_color;
  else if (u_mode == 2) o_color = vec4(v_color.rgb, v_color.a * texture(u_tex, v_uv).r);
  else o_color = v_color;
}
)";

// Returns 0 after logging a failure, which the constructor takes as having no shader.
GLuint Compile(GLenum type, const char* body) {
  // The version directive has to come first in the source, so it is put in front of the body here.
  // GLES has no default float precision in fragment shaders, hence the second line.
  const std::string header =
      epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\nprecision mediump float;\n";
  const std::string src = header + body;
  const char* p = src.c_str();
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    Log::Error(std::string("Interface shader did not compile: ") + log);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// What was uploaded last; a difference from the source's present version or size calls for a new
// upload.
struct CachedTexture {
  GLuint name = 0;
  uint64_t version = 0;
  int width = 0, height = 0;
};

}  // namespace

struct UiRenderer::Impl {
  // Zero means not created, which the destructor relies on after a failed construction.
  GLuint program = 0, vao = 0, vbo = 0, ibo = 0, white = 0;
  GLint uScreen = -1, uTex = -1, uMode = -1;
  size_t vboBytes = 0, iboBytes = 0;
  // Keyed by the address of the atlas or picture; entries stay until the renderer is destroyed.
  std::unordered_map<const void*, CachedTexture> textures;

  GLuint Texture2D(int w, int h, GLenum internal, GLenum format, const void* pixels) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // Rows are tightly packed; the default alignment of 4 would misread one-byte texels whenever
    // the width is not a multiple of four.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, internal, w, h, 0, format, GL_UNSIGNED_BYTE, pixels);
    // Only level 0 is uploaded. The default minifying filter expects mipmaps and would leave the
    // texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
  }

  // A device copy of the atlas, refreshed when a bake changed it.
  GLuint Atlas(const FontAtlas& a) {
    // A first lookup creates an entry with name 0, which falls through to the upload.
    CachedTexture& c = textures[&a];
    if (c.name && c.version == a.version) return c.name;
    if (c.name) glDeleteTextures(1, &c.name);
    c.name = Texture2D(a.width, a.height, GL_R8, GL_RED, a.pixels.data());
    c.version = a.version;
    return c.name;
  }

  // Pictures are the renderer's textures: its device owns their upload. Outside a window (a
  // bare context in tests) they are sent here from the readable copy instead.
  GLuint Picture(const Texture* t) {
    if (GLuint name = render::TextureHandle(*t)) return name;
    CachedTexture& c = textures[t];
    if (c.name && c.version == t->version() && c.width == t->width() && c.height == t->height())
      return c.name;
    // Without readable pixels the last copy is used, or else white, which draws the batch in its
    // vertex colour alone.
    if (!t->isReadable()) return c.name ? c.name : white;
    if (c.name) glDeleteTextures(1, &c.name);
    c.name = Texture2D(t->width(), t->height(), GL_RGBA8, GL_RGBA,
                       t->pixels().data());  // rows bottom-up, as GL
    c.version = t->version();
    c.width = t->width(), c.height = t->height();
    return c.name;
  }
};

// If a shader fails to compile or link, program stays 0, the buffers are not made, ok() is false
// and Draw returns at once.
UiRenderer::UiRenderer() : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  GLuint vs = Compile(GL_VERTEX_SHADER, kVertex), fs = Compile(GL_FRAGMENT_SHADER, kFragment);
  if (vs && fs) {
    m.program = glCreateProgram();
    glAttachShader(m.program, vs);
    glAttachShader(m.program, fs);
    // Attribute locations take effect only at link time, so they are bound before it; they match
    // the pointers set up below.
    glBindAttribLocation(m.program, 0, "a_pos");
    glBindAttribLocation(m.program, 1, "a_uv");
    glBindAttribLocation(m.program, 2, "a_color");
    glLinkProgram(m.program);
    GLint ok = 0;
    glGetProgramiv(m.program, GL_LINK_STATUS, &ok);
    if (!ok) {
      Log::Error("Interface shader did not link");
      glDeleteProgram(m.program);
      m.program = 0;
    }
  }
  // The linked program no longer needs the shader objects, and a failed pair must not leave the
  // other one behind.
  if (vs) glDeleteShader(vs);
  if (fs) glDeleteShader(fs);
  if (!m.program) return;
  m.uScreen = glGetUniformLocation(m.program, "u_screen");
  m.uTex = glGetUniformLocation(m.program, "u_tex");
  m.uMode = glGetUniformLocation(m.program, "u_mode");
  glGenVertexArrays(1, &m.vao);
  glGenBuffers(1, &m.vbo);
  glGenBuffers(1, &m.ibo);
  // The vertex array records the index buffer and, with each attribute pointer, the vertex buffer
  // bound at that moment. It therefore has to be bound first, and Draw gets the whole layout back
  // by binding it.
  glBindVertexArray(m.vao);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                        reinterpret_cast<void*>(offsetof(UiVertex, position)));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                        reinterpret_cast<void*>(offsetof(UiVertex, uv)));
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                        reinterpret_cast<void*>(offsetof(UiVertex, color)));
  glBindVertexArray(0);
  // Bound for solid batches, so the sampler has a valid texture, and used for pictures that cannot
  // be uploaded.
  const uint8_t px[4] = {255, 255, 255, 255};
  m.white = m.Texture2D(1, 1, GL_RGBA8, GL_RGBA, px);
}

UiRenderer::~UiRenderer() {
  Impl& m = *impl_;
  for (auto& [k, c] : m.textures)
    if (c.name) glDeleteTextures(1, &c.name);
  if (m.white) glDeleteTextures(1, &m.white);
  if (m.vbo) glDeleteBuffers(1, &m.vbo);
  if (m.ibo) glDeleteBuffers(1, &m.ibo);
  if (m.vao) glDeleteVertexArrays(1, &m.vao);
  if (m.program) glDeleteProgram(m.program);
}

bool UiRenderer::ok() const { return impl_->program != 0; }

// Restores the depth, cull and blend switches on the way out; the blend function, viewport and
// texture binding stay as set here.
void UiRenderer::Draw(const UiDrawList& list, int width, int height) {
  Impl& m = *impl_;
  if (!m.program || list.indices.empty() || width <= 0 || height <= 0) return;
  const GLboolean depth = glIsEnabled(GL_DEPTH_TEST), cull = glIsEnabled(GL_CULL_FACE),
                  blend = glIsEnabled(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own source factor so an opaque target stays opaque: half alpha over 1 gives 0.5
  // + 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glViewport(0, 0, width, height);
  glUseProgram(m.program);
  // Positions are in pixels and the vertex shader maps them to clip space: at width 1920, x = 480
  // becomes 480 / 1920 * 2 - 1 = -0.5.
  glUniform2f(m.uScreen, static_cast<float>(width), static_cast<float>(height));
  glUniform1i(m.uTex, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(m.vao);
  // Buffers grow, never shrink, so a steady interface streams into the same storage.
  const size_t vb = list.vertices.size() * sizeof(UiVertex),
               ib = list.indices.size() * sizeof(uint32_t);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  // Allocates twice the need: 10000 bytes reserve 20000, and no new storage is made until a list
  // exceeds that.
  if (vb > m.vboBytes) {
    m.vboBytes = vb * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vboBytes), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vb), list.vertices.data());
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  if (ib > m.iboBytes) {
    m.iboBytes = ib * 2;
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.iboBytes), nullptr,
                 GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ib), list.indices.data());
  // With the depth test off, list order decides what covers what: later batches land on top.
  for (const UiBatch& b : list.batches) {
    // Mode 0 also serves glyph or texture batches that carry no atlas or picture.
    int mode = 0;
    GLuint tex = m.white;
    if (b.kind == UiBatch::Kind::Glyphs && b.atlas)
      mode = 2, tex = m.Atlas(*b.atlas);
    else if (b.kind == UiBatch::Kind::Texture && b.texture)
      mode = 1, tex = m.Picture(b.texture);
    glUniform1i(m.uMode, mode);
    glBindTexture(GL_TEXTURE_2D, tex);
    // The last argument is a byte offset into the index buffer, so firstIndex 6 becomes 24.
    glDrawElements(
        GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
        reinterpret_cast<void*>(static_cast<uintptr_t>(b.firstIndex) * sizeof(uint32_t)));
  }
  glBindVertexArray(0);
  glUseProgram(0);
  if (depth) glEnable(GL_DEPTH_TEST);
  if (cull) glEnable(GL_CULL_FACE);
  if (!blend) glDisable(GL_BLEND);
}

namespace {
// The hook's renderer belongs to the context it was made in; a new context (a window reopened)
// gets a new one, and the old one is dropped without GL calls, its objects gone with its context.
struct HookState {
  // A plain pointer, because dropping it after a context change must not run the destructor's GL
  // calls.
  UiRenderer* renderer = nullptr;
  void* context = nullptr;
};
HookState& Hook() {
  static HookState h;
  return h;
}
}  // namespace

void DrawInterface(int width, int height) {
  UiSystem* ui = UiSystem::Current();
  if (!ui) return;
  // Screen takes the drawable's size before the draw list is built; the reported DPI is passed
  // along unchanged.
  if (Screen::width() != width || Screen::height() != height) {
    auto* in = Input::System();
    Input::SetScreen(width, height, in ? in->reportedDpi : 0);
  }
  HookState& h = Hook();
  void* context = SDL_GL_GetCurrentContext();
  if (!context) return;
  if (h.renderer && h.context != context) h.renderer = nullptr;  // leaked on purpose, see above
  if (!h.renderer) {
    h.renderer = new UiRenderer();
    h.context = context;
  }
  h.renderer->Draw(ui->BuildDrawList(), width, height);
}

void ReleaseInterfaceRenderer() {
  HookState& h = Hook();
  // The destructor makes GL calls, so it runs only in the renderer's own context; otherwise the
  // pointer is just forgotten. The reset lets a later DrawInterface start afresh.
  if (h.renderer && h.context == SDL_GL_GetCurrentContext()) delete h.renderer;
  h = HookState{};
}

}  // namespace engine
