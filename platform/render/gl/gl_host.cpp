// What the host asks of the GL device besides drawing: making it, reading the frame back, waiting
// for the drawing, the driver's name.
#include "render/gl/gl_api.h"

#include <algorithm>

#include "render/device.h"
#include "render/gl/gl_device.h"
#include "render/gl/gl_shaders.h"

namespace engine {

namespace render {
// Builds a ready GL device, lists shader text, and carries out the device's calls that do not
// draw. A device is handed out only once its Init has succeeded; otherwise the caller gets null
// and the half-made device is destroyed. Apart from the shader listing, which only joins strings,
// the work here needs the GL context to be current.
std::unique_ptr<RenderDevice> MakeGlDevice(bool gles, std::string& error) {
  auto device = std::make_unique<gl::GlDevice>(gles);
  if (!device->Init(error)) return nullptr;
  return device;
}
// Pairs each of the 11 stages with each of the 7 variants, 77 listings in all, without touching
// GL. Stages that test none of a variant's names get it too, so some listings differ only in their
// defines.
std::vector<ShaderListing> EveryShader(bool gles) {
  using gl::ShaderSource;
  const struct {
    ShaderSource source;
    const char* name;
    bool vertex;
  } stages[] = {
      {ShaderSource::SceneVertex, "scene.vertex", true},     {ShaderSource::SceneFragment, "scene.fragment", false},
      {ShaderSource::SkyVertex, "sky.vertex", true},         {ShaderSource::SkyFragment, "sky.fragment", false},
      {ShaderSource::PostVertex, "post.vertex", true},       {ShaderSource::PostFragment, "post.fragment", false},
      {ShaderSource::ShadowVertex, "shadow.vertex", true},   {ShaderSource::ShadowFragment, "shadow.fragment", false},
      {ShaderSource::InterfaceVertex, "interface.vertex", true},
      {ShaderSource::InterfaceFragment, "interface.fragment", false},
      {ShaderSource::BeamFragment, "beam.fragment", false},
  };
  // The variants the device compiles: shadow lookups, the beam texture, solid surfaces (no
  // discard), chromatic aberration.
  const char* variants[] = {"",           "SHADOWS", "BEAM_TEXTURE", "SHADOWS BEAM_TEXTURE", "BEAM_TEXTURE SOLID",
                            "SHADOWS BEAM_TEXTURE SOLID", "CHROMA"};
  std::vector<ShaderListing> out;
  for (const auto& s : stages)
    for (const char* v : variants) {
      std::string defines, names = v;
      // "SHADOWS BEAM_TEXTURE" is cut at 7 and then at its end, 20, giving two define lines; the
      // empty variant skips the loop and gives none.
      for (size_t at = 0; at < names.size();) {
        const size_t end = std::min(names.find(' ', at), names.size());
        defines += "#define " + names.substr(at, end - at) + "\n";
        at = end + 1;
      }
      out.push_back({std::string(s.name) + (names.empty() ? "" : " " + names), s.vertex,
                     gl::ShaderText(s.source, gles, defines)});
    }
  return out;
}
}  // namespace render

namespace gl {

bool GlDevice::ReadPixels(std::vector<uint8_t>& rgba, int width, int height) {
  if (width <= 0 || height <= 0) return false;
  rgba.resize(static_cast<size_t>(width) * height * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // A larger alignment could pad rows past the tightly sized buffer: at 8, a 3-pixel row of 12
  // bytes would take 16.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL rows run bottom to top; images top to bottom.
  const size_t row = static_cast<size_t>(width) * 4;
  // An odd height leaves its middle row alone: of 5 rows, 0 swaps with 4 and 1 with 3.
  for (int y = 0; y < height / 2; ++y)
    std::swap_ranges(rgba.begin() + y * row, rgba.begin() + (y + 1) * row,
                     rgba.begin() + (height - 1 - y) * row);
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return glGetError() == GL_NO_ERROR;
}

void GlDevice::Finish() { glFinish(); }

std::string GlDevice::rendererName() const {
  // glGetString gives null on an error, and a string must not be built from null, hence the "?".
  const GLubyte* r = glGetString(GL_RENDERER);
  const GLubyte* v = glGetString(GL_VERSION);
  return std::string(r ? reinterpret_cast<const char*>(r) : "?") + " / " +
         (v ? reinterpret_cast<const char*>(v) : "?");
}

}  // namespace gl
}  // namespace engine
