// The GL entry points: libepoxy on desktops and phones, Emscripten's GL ES 3.0 headers over WebGL 2
// in the browser (the same API, so the back end is one for every target).
#pragma once
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>
// Desktop GL's names the back end uses only when it is not on GL ES.
#ifndef GL_PROGRAM_POINT_SIZE
#define GL_PROGRAM_POINT_SIZE 0x8642
#endif

#include <cstring>

namespace engine::gl {
inline bool HasExtension(const char* name) {
  GLint n = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &n);
  for (GLint i = 0; i < n; ++i) {
    const auto* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    if (e && std::strcmp(e, name) == 0) return true;
  }
  return false;
}
}  // namespace engine::gl
#else
#include <epoxy/gl.h>

namespace engine::gl {
inline bool HasExtension(const char* name) { return epoxy_has_gl_extension(name); }
}  // namespace engine::gl
#endif
