// The renderer's shaders compile as GLES 3.0 (the phone's, and the arm64 build's default) and as
// desktop GL 3.3, checked by the reference GLSL compiler: no display or GL driver needed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "render/gl/gl_shaders.h"

namespace {
using engine::gl::ShaderSource;

// Runs a command through the shell and returns what it printed. Error output is merged into
// standard output, so the validator's messages can go straight into a failure text. An empty
// result says nothing about success; callers look at the status.
std::string Shell(const std::string& cmd, int& status) {
  std::string out;
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  // The comma expression sets the status first and then returns the empty text, so a shell that
  // could not start counts as a failure too.
  if (!p) return status = -1, out;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  // This is the wait status, not the bare exit code (on Linux an exit code of 1 arrives as 256),
  // so it is only good for comparing with zero.
  status = pclose(p);
  return out;
}

TEST(GlesShaders, EveryShaderCompilesForGles3AndDesktopGl) {
  int status = 0;
  Shell("command -v glslangValidator", status);
  if (status != 0) GTEST_SKIP() << "glslangValidator is missing (glslang-tools; scripts/setup installs it)";
  const struct {
    ShaderSource source;
    const char* name;
    const char* stage;
  } shaders[] = {
      {ShaderSource::SceneVertex, "scene", "vert"},   {ShaderSource::SceneFragment, "scene", "frag"},
      {ShaderSource::SkyVertex, "sky", "vert"},       {ShaderSource::SkyFragment, "sky", "frag"},
      {ShaderSource::PostVertex, "post", "vert"},     {ShaderSource::PostFragment, "post", "frag"},
      {ShaderSource::ShadowVertex, "shadow", "vert"}, {ShaderSource::ShadowFragment, "shadow", "frag"},
      {ShaderSource::InterfaceVertex, "interface", "vert"},
      {ShaderSource::InterfaceFragment, "interface", "frag"},
      {ShaderSource::BeamFragment, "beam", "frag"},
      {ShaderSource::MoteVertex, "mote", "vert"},
      {ShaderSource::MoteFragment, "mote", "frag"},
  };
  // Every variant the device compiles: with and without shadow lookups, the beam texture, solid
  // surfaces (no discard), normal maps and chromatic aberration.
  const char* variants[] = {"",
                            "#define SHADOWS\n",
                            "#define BEAM_TEXTURE\n",
                            "#define SHADOWS\n#define BEAM_TEXTURE\n",
                            "#define BEAM_TEXTURE\n#define SOLID\n",
                            "#define SHADOWS\n#define BEAM_TEXTURE\n#define SOLID\n",
                            "#define NORMAL_MAP\n#define BEAM_TEXTURE\n#define SOLID\n",
                            "#define SHADOWS\n#define NORMAL_MAP\n#define BEAM_TEXTURE\n#define SOLID\n",
                            "#define NORMAL_MAP\n#define BEAM_TEXTURE\n",
                            "#define NORMAL_MAP\n",
                            "#define CHROMA\n"};
  // A writable array, because mkdtemp replaces the X's in place.
  char tmpl[] = "/tmp/gloam-shaders-XXXXXX";
  const std::string dir = mkdtemp(tmpl);
  for (bool gles : {true, false}) {
    for (const auto& s : shaders) {
      for (size_t v = 0; v < std::size(variants); ++v) {
        // The validator takes the shader stage from the file's extension. The scene vertex shader
        // with variant 1 for GLES becomes "scene1-es.vert".
        const std::string file = dir + "/" + s.name + std::to_string(v) + (gles ? "-es." : "-gl.") + s.stage;
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the validator opens it.
        std::ofstream(file) << engine::gl::ShaderText(s.source, gles, variants[v]);
        const std::string out = Shell("glslangValidator " + file, status);
        // EXPECT lets the remaining combinations run after a failure and still reaches the removal
        // of the directory below.
        EXPECT_EQ(status, 0) << file << " (" << variants[v] << "):\n" << out;
      }
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
