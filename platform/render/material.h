// Materials: colour, texture, emission and named float values ("_Alpha" scales opacity). Shared
// by every renderer that lists them; a renderer's material() makes its own instance.
// File (content/materials/*.yaml):
//   shader: Lit            # Lit or Unlit
//   color: [0.6, 0.6, 0.6, 1]
//   texture: textures/concrete.png
//   normalMap: textures/surfaces/tiles_nr.png   # normal in RGB, roughness in alpha
//   tiling: [4, 4]
//   worldMapped: false     # true: uv from world position, tiling in repeats per unit
//   emission: [0, 0, 0]    # added light, not affected by lights or ambient
//   smoothness: 0.2        # 0..1, highlight size and strength
//   transparent: false     # drawn in the transparent pass, blended by alpha
//   doubleSided: false
//   floats: {_Alpha: 1}
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "content/schema.h"
#include "render/texture.h"

namespace engine {

enum class MaterialShader : uint8_t { Lit, Unlit };
template <>
struct EnumNames<MaterialShader> {
  static const std::vector<std::pair<const char*, MaterialShader>>& values();
};

class Material {
 public:
  static std::shared_ptr<Material> LoadAsset(const std::string& fullPath, const std::string& relPath,
                                             std::string& error);
  // Parses a material file's text; `file` names it in messages.
  static std::shared_ptr<Material> Parse(const std::string& text, const std::string& file, std::string& error);

  std::string name;
  MaterialShader shader = MaterialShader::Lit;
  Color color{1, 1, 1, 1};
  Asset<Texture> mainTexture;
  Asset<Texture> normalMap;
  Vec2 tiling{1, 1};
  bool worldMapped = false;
  Color emission{0, 0, 0, 1};
  float smoothness = 0.2f;
  bool transparent = false;
  bool doubleSided = false;

  // Named values. Reading an unset name gives 0, except "_Alpha", which reads 1.
  float GetFloat(std::string_view key) const;
  void SetFloat(std::string_view key, float value);
  bool HasFloat(std::string_view key) const;
  const std::vector<std::pair<std::string, float>>& floats() const { return floats_; }

  // Opacity as drawn: colour alpha times "_Alpha", clamped to 0..1.
  float opacity() const;
  // Drawn in the transparent pass: marked transparent, or faded below full opacity.
  bool blended() const { return transparent || opacity() < 0.999f; }

  std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

  static void Describe(Schema<Material>& s);

 private:
  std::vector<std::pair<std::string, float>> floats_;
};

}  // namespace engine
