// Making the drawing device. The host calls this with its window's GL context current; the GL back
// end behind it stays inside render.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "render/render_world.h"

namespace engine::render {

// The device for the current context (GL ES 3.0 when `gles`, else GL 3.3 core); null with `error`
// set when its shaders or objects cannot be made there.
std::unique_ptr<RenderDevice> MakeGlDevice(bool gles, std::string& error);

// Every shader text the device may compile (each stage of each program in each variant), for
// checks outside (a browser's WebGL 2, glslang).
struct ShaderListing {
  std::string name;  // program, stage and variant, e.g. "scene.fragment SHADOWS"
  bool vertex = false;
  std::string text;
};
std::vector<ShaderListing> EveryShader(bool gles);

}  // namespace engine::render
