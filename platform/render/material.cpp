// Material files and named values.
#include "render/material.h"

#include "content/loader.h"

#include <algorithm>
#include <iterator>

namespace engine {

// Reads material files into Material objects and keeps their named float values. LoadAsset reads
// the file and hands its text to Parse, which fills a fresh material through the schema in
// Describe. Both report failure with a null pointer and an error text. The named values sit in a
// small list searched in order.
const std::vector<std::pair<const char*, MaterialShader>>& EnumNames<MaterialShader>::values() {
  static const std::vector<std::pair<const char*, MaterialShader>> v{{"Lit", MaterialShader::Lit},
                                                                      {"Unlit", MaterialShader::Unlit}};
  return v;
}

// A missing _Alpha reads as 1, so a material that never names it keeps the opacity of its colour;
// other missing names read as 0.
float Material::GetFloat(std::string_view key) const {
  for (auto& [k, v] : floats_)
    if (k == key) return v;
  return key == "_Alpha" ? 1.0f : 0.0f;
}

// Overwrites an existing entry in place and appends only a new name, so repeated calls do not add
// duplicates.
void Material::SetFloat(std::string_view key, float value) {
  for (auto& [k, v] : floats_)
    if (k == key) return void(v = value);
  floats_.emplace_back(std::string(key), value);
}

// Tells a stored 0 from a missing name, which GetFloat cannot do.
bool Material::HasFloat(std::string_view key) const {
  for (auto& [k, v] : floats_)
    if (k == key) return true;
  return false;
}

// The two alphas multiply: 0.5 and 0.5 give 0.25. The clamp holds products outside 0..1, such as 2
// * 1, at the nearest end.
float Material::opacity() const { return std::clamp(color.a * GetFloat("_Alpha"), 0.0f, 1.0f); }

void Material::Describe(Schema<Material>& s) {
  s.field("shader", &Material::shader).doc("Lit (lights and fog) or Unlit (its colour as it is)");
  s.field("color", &Material::color).doc("base colour, times the texture (0..1 each)");
  s.field("texture", &Material::mainTexture).doc("the picture, from content/textures (written `texture`)");
  s.field("normalMap", &Material::normalMap)
      .doc("relief and roughness: the tangent-space normal in RGB (x along u, y along v), the roughness in "
           "alpha; tiled like the texture, lit from \"Medium\" quality up (written `normalMap`)");
  s.field("tiling", &Material::tiling).doc("repeats of the texture across the surface (per world unit when worldMapped)");
  s.field("worldMapped", &Material::worldMapped)
      .doc("the texture is laid by world position on the plane the surface faces most, so walls and floors of "
           "any size share one scale and run on across pieces");
  s.field("emission", &Material::emission).doc("added light, not affected by lights or ambient (0..1 each)");
  s.field("smoothness", &Material::smoothness).doc("highlight size and strength").min(0).max(1);
  s.field("transparent", &Material::transparent).doc("drawn in the transparent pass, blended by alpha");
  s.field("doubleSided", &Material::doubleSided).doc("both faces drawn");
  s.field("floats", &Material::floats_).doc("named values, such as _Alpha (written `floats`)");
}

// On failure the partly filled material is dropped and all collected errors are joined into one
// text, so a caller gets a complete material or null.
std::shared_ptr<Material> Material::Parse(const std::string& text, const std::string& file, std::string& error) {
  auto m = std::make_shared<Material>();
  m->name = file;
  std::vector<ContentError> errors;
  if (!ReadRecordText(text, file, "Material", *m, errors)) {
    error = JoinErrors(errors);
    return nullptr;
  }
  return m;
}

std::shared_ptr<Material> Material::LoadAsset(const std::string& fullPath, const std::string& relPath,
                                              std::string& error) {
  std::string text, why;
  if (!ReadFileText(fullPath, text, why)) {
    error = "material file '" + relPath + "' " + why;
    return nullptr;
  }
  // Parsing runs under the path with "content/" in front; on success the name becomes the relative
  // path alone, so "content/a/b" ends up as "a/b".
  auto m = Parse(text, "content/" + relPath, error);
  if (m) m->name = relPath;
  return m;
}

}  // namespace engine
