// GLSL sources of the GL back end: one GLSL ES 3.00 set; desktop GL 3.3 core gets the same text
// under its own #version line.
#pragma once
#include <string>

namespace engine::gl {

enum class ShaderSource {
  SceneVertex, SceneFragment, SkyVertex, SkyFragment, PostVertex, PostFragment, ShadowVertex, ShadowFragment,
  InterfaceVertex, InterfaceFragment
};

constexpr int kMaxLights = 8;  // per object
constexpr int kMaxBeams = 4;   // lights scattering in fog, per frame

// The source with the #version line for the context (`gles` true: "300 es", else "330 core").
std::string ShaderText(ShaderSource which, bool gles);

}  // namespace engine::gl
