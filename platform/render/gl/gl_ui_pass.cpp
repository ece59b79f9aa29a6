// The interface pass: the draw list over the finished frame with one program, one streamed vertex
// buffer and a texture per batch.
#include "render/gl/gl_api.h"

#include <cstddef>
#include <unordered_map>

#include "core/log.h"
#include "geometry/draw_list.h"
#include "render/gl/gl_device.h"
#include "render/texture.h"

namespace engine::gl {

// Streams an interface draw list into one vertex and one index buffer, then draws it batch by
// batch over the default framebuffer. The GL objects are built on the first drawable list, and a
// failed shader link is remembered so later calls return early. Each batch chooses a texture and a
// mode number for the shared program. Glyph atlases are uploaded on demand and kept in a cache
// that compares versions, so an unchanged atlas costs one lookup per batch.
struct GlDevice::InterfacePass {
  GLuint program = 0, vao = 0, vbo = 0, ibo = 0, white = 0;
  GLint uScreen = -1, uTex = -1, uMode = -1;
  size_t vboBytes = 0, iboBytes = 0;
  bool failed = false;  // logged once; the frame goes on without the interface
  struct Cached {
    GLuint name = 0;
    uint64_t version = 0;
  };
  // Keyed by the image's address, not its contents; the pass holds no ownership of the images.
  std::unordered_map<const CoverageImage*, Cached> atlases;

  // Unpack alignment 1 matches tightly packed rows: a one-byte-per-pixel image 5 pixels wide has
  // 5-byte rows, where GL's default of 4 would step 8 bytes per row and skew the picture. The
  // setting is context state and stays at 1 afterwards.
  static GLuint Texture2D(int w, int h, GLenum internal, GLenum format, const void* pixels) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    return MakeTexture2D(w, h, internal, format, GL_UNSIGNED_BYTE, pixels, GL_LINEAR, GL_LINEAR);
  }

  bool Init(bool gles) {
    std::string error;
    program = Link(ShaderSource::InterfaceVertex, ShaderSource::InterfaceFragment, gles, error);
    if (!program) {
      Log::Error("Interface shader: " + error);
      return false;
    }
    uScreen = glGetUniformLocation(program, "uScreen");
    uTex = glGetUniformLocation(program, "uTex");
    uMode = glGetUniformLocation(program, "uMode");
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    // The vertex array must be bound first, because it records the attribute layout and the
    // element buffer binding made below.
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    for (GLuint i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, position)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glBindVertexArray(0);
    const uint8_t px[4] = {255, 255, 255, 255};
    white = Texture2D(1, 1, GL_RGBA8, GL_RGBA, px);
    return true;
  }

  // The device copy of an atlas, sent again when a bake changed it.
  GLuint Atlas(const CoverageImage& a) {
    // A first lookup inserts an entry with name 0, which fails the check below and leads to the
    // upload.
    Cached& c = atlases[&a];
    if (c.name && c.version == a.version) return c.name;
    // The old texture is replaced rather than updated, so the atlas may also have changed size.
    if (c.name) glDeleteTextures(1, &c.name);
    c.name = Texture2D(a.width, a.height, GL_R8, GL_RED, a.pixels.data());
    c.version = a.version;
    return c.name;
  }
};

// The pass's objects die with the device's context, as the device's own do.
void GlDevice::InterfacePassDelete::operator()(InterfacePass* p) const { delete p; }

void GlDevice::DrawInterface(const UiDrawList& list, int width, int height) {
  if (list.indices.empty() || width <= 0 || height <= 0) return;
  if (!interface_) {
    interface_.reset(new InterfacePass);
    interface_->failed = !interface_->Init(gles_);
  }
  InterfacePass& m = *interface_;
  if (m.failed) return;
  // Only these two switches are read back and restored at the end; blending is left off, and
  // framebuffer 0 and this viewport stay set.
  const GLboolean depth = glIsEnabled(GL_DEPTH_TEST), cull = glIsEnabled(GL_CULL_FACE);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that coverage accumulates: alpha 0.5 over an opaque 1 gives 0.5 +
  // 1 * 0.5 = 1, where the colour factors would give 0.25 + 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glViewport(0, 0, width, height);
  glUseProgram(m.program);
  glUniform2f(m.uScreen, static_cast<float>(width), static_cast<float>(height));
  glUniform1i(m.uTex, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(m.vao);
  // Buffers grow, never shrink, so a steady interface streams into the same storage.
  const size_t vb = list.vertices.size() * sizeof(UiVertex),
               ib = list.indices.size() * sizeof(uint32_t);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  // Growth doubles the need: a list of 1000 bytes reserves 2000, so a later one of 1600 only
  // overwrites the front.
  if (vb > m.vboBytes) {
    m.vboBytes = vb * 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vboBytes), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vb), list.vertices.data());
  // Binding the index buffer changes the bound vertex array, so this has to come after the array
  // is bound above.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  if (ib > m.iboBytes) {
    m.iboBytes = ib * 2;
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.iboBytes), nullptr,
                 GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ib), list.indices.data());
  for (const UiBatch& b : list.batches) {
    // Mode 0 with the white texel is the default, and also what a glyph or texture batch gets when
    // its atlas or texture pointer is null.
    int mode = 0;
    GLuint tex = m.white;
    if (b.kind == UiBatch::Kind::Glyphs && b.atlas) {
      mode = 2, tex = m.Atlas(*b.atlas);
    } else if (b.kind == UiBatch::Kind::Texture && b.texture) {
      mode = 1, tex = TextureName(*b.texture);
    }
    glUniform1i(m.uMode, mode);
    glBindTexture(GL_TEXTURE_2D, tex);
    // The last argument is a byte offset into the bound index buffer, not a pointer: firstIndex 6
    // becomes 24.
    glDrawElements(
        GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
        reinterpret_cast<void*>(static_cast<uintptr_t>(b.firstIndex) * sizeof(uint32_t)));
  }
  glBindVertexArray(0);
  glUseProgram(0);
  glDisable(GL_BLEND);
  if (depth) glEnable(GL_DEPTH_TEST);
  if (cull) glEnable(GL_CULL_FACE);
}

}  // namespace engine::gl
