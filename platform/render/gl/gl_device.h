// The GL back end: draws the render world's list (forward shading, fog, beams), the post pass
// and the interface's draw list into the current context's default framebuffer. GL ES 3.0 or desktop
// GL 3.3 core; the same shaders for both.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/gl/gl_shaders.h"
#include "render/render_world.h"

namespace engine {
class Texture;
class Mesh;
}  // namespace engine

namespace engine::gl {

class GlDevice : public RenderDevice {
 public:
  explicit GlDevice(bool gles);
  ~GlDevice() override;
  // Compiles shaders and makes the fixed objects; needs a current context.
  bool Init(std::string& error);
  void RenderFrame(const RenderList& list, RenderStats& stats) override;
  // In gl_ui_pass.cpp.
  void DrawInterface(const UiDrawList& list, int width, int height) override;
  bool ReadPixels(std::vector<uint8_t>& rgba, int width, int height) override;
  void Finish() override;
  std::string rendererName() const override;
  void SetPassTiming(bool on) override;

  // The GL name of a texture, uploading it first when its copy on the device is stale.
  uint32_t TextureName(const Texture& t);
  bool gles() const { return gles_; }

  struct Impl;

 private:
  struct InterfacePass;
  struct InterfacePassDelete {
    void operator()(InterfacePass* p) const;
  };
  bool gles_;
  std::unique_ptr<Impl> impl_;
  std::unique_ptr<InterfacePass, InterfacePassDelete> interface_;
};

// Compiles and links a program from two of the back end's sources (attribute 0 is aPos), with
// `defines` as ShaderText takes them; 0 with `error` set. Needs a current context.
uint32_t Link(ShaderSource vs, ShaderSource fs, bool gles, std::string& error, const std::string& defines = {});

// Makes and binds a 2D texture of w x h (`pixels` may be null) with edges clamped: the targets,
// atlases and shadow map all sample that way. Filters are GL enums.
uint32_t MakeTexture2D(int w, int h, uint32_t internalFormat, uint32_t format, uint32_t type, const void* pixels,
                       int minFilter, int magFilter);

}  // namespace engine::gl
