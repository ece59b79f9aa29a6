// Material files and named values.
#include "render/material.h"

#include "content/loader.h"

#include <algorithm>
#include <iterator>

namespace engine {

// Reads materials from text and keeps named float values beside the fixed fields. LoadAsset reads
// the file and hands it to Parse, which fills a new Material through the schema; either returns
// null with `error` set on failure.
const std::vector<std::pair<const char*, MaterialShader>>& EnumNames<MaterialShader>::values() {
  static const std::vector<std::pair<const char*, MaterialShader>> v{{"Lit", MaterialShader::Lit},
                                                                      {"Unlit", MaterialShader::Unlit}};
  return v;
}

float Material::GetFloat(std::string_view key) const {
  for (auto& [k, v] : floats_)
    if (k == key) return v;
  // A missing "_Alpha" reads as 1 because opacity() multiplies by it; 0 would make materials
  // without the key invisible.
  return key == "_Alpha" ? 1.0f : 0.0f;
}

void Material::SetFloat(std::string_view key, float value) {
  for (auto& [k, v] : floats_)
    if (k == key) return void(v = value);
  floats_.emplace_back(std::string(key), value);
}

// Tells a stored 0 from a missing key, which GetFloat alone can't.
bool Material::HasFloat(std::string_view key) const {
  for (auto& [k, v] : floats_)
    if (k == key) return true;
  return false;
}

// A colour alpha of 0.5 with "_Alpha" 0.5 gives 0.25; products above 1 are cut to 1.
float Material::opacity() const { return std::clamp(color.a * GetFloat("_Alpha"), 0.0f, 1.0f); }

void Material::Describe(Schema<Material>& s) {
  s.field("shader", &Material::shader);
  s.field("color", &Material::color);
  s.field("texture", &Material::mainTexture);
  s.field("tiling", &Material::tiling);
  s.field("emission", &Material::emission);
  s.field("smoothness", &Material::smoothness);
  s.field("transparent", &Material::transparent);
  s.field("doubleSided", &Material::doubleSided);
  s.field("floats", &Material::floats_);
}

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
  auto m = Parse(text, "content/" + relPath, error);
  // Parse names the material after the path it was given for error messages, so the "content/"
  // prefix is dropped again here.
  if (m) m->name = relPath;
  return m;
}

}  // namespace engine
