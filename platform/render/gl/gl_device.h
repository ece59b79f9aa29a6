// The GL back end: draws the render world's scene (forward shading, fog, beams), the post pass
// and the interface hook into the current context's default framebuffer. GL ES 3.0 or desktop
// GL 3.3 core; the same shaders for both.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/render_world.h"

namespace engine {
class Texture;
class Mesh;
class Material;
class Light;
class MeshRenderer;
}  // namespace engine

namespace engine::gl {

class GlDevice : public RenderDevice {
 public:
  explicit GlDevice(bool gles);
  ~GlDevice() override;
  // Compiles shaders and makes the fixed objects; needs a current context.
  bool Init(std::string& error);
  void RenderFrame(RenderWorld& world, int width, int height) override;

  // The GL name of a texture, uploading it first when its copy on the device is stale.
  uint32_t TextureName(const Texture& t);
  bool gles() const { return gles_; }
  static GlDevice* Current();  // the live device, if any

  struct Impl;

 private:
  bool gles_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::gl
