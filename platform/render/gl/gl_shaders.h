// GLSL sources of the GL back end: one GLSL ES 3.00 set; desktop GL 3.3 core gets the same text
// under its own #version line.
#pragma once
#include <string>

#include "render/render_list.h"

namespace engine::gl {

enum class ShaderSource {
  SceneVertex, SceneFragment, SkyVertex, SkyFragment, PostVertex, PostFragment, ShadowVertex, ShadowFragment,
  InterfaceVertex, InterfaceFragment,
  BeamFragment,  // with PostVertex
  MoteVertex, MoteFragment
};

// The shaders' MAX_LIGHTS and MAX_BEAMS.
constexpr int kMaxLights = kMaxLightsPerItem;
static_assert(kMaxLights == 8 && kMaxBeams == 4, "the shader header's array sizes");

// The source with the #version line for the context (`gles` true: "300 es", else "330 core"),
// then `defines` (whole "#define NAME\n" lines): SHADOWS compiles in the shadow-map lookups,
// BEAM_TEXTURE makes the scene and sky read the beam pass instead of marching the beams.
std::string ShaderText(ShaderSource which, bool gles, const std::string& defines = {});

}  // namespace engine::gl
