// Material files and named values.
#include "render/material.h"

#include <algorithm>
#include <iterator>

namespace engine {

const std::vector<std::pair<const char*, MaterialShader>>& EnumNames<MaterialShader>::values() {
  static const std::vector<std::pair<const char*, MaterialShader>> v{{"Lit", MaterialShader::Lit},
                                                                      {"Unlit", MaterialShader::Unlit}};
  return v;
}

float Material::GetFloat(std::string_view key) const {
  for (auto& [k, v] : floats_)
    if (k == key) return v;
  return key == "_Alpha" ? 1.0f : 0.0f;
}

void Material::SetFloat(std::string_view key, float value) {
  for (auto& [k, v] : floats_)
    if (k == key) return void(v = value);
  floats_.emplace_back(std::string(key), value);
}

bool Material::HasFloat(std::string_view key) const {
  for (auto& [k, v] : floats_)
    if (k == key) return true;
  return false;
}

float Material::opacity() const { return std::clamp(color.a * GetFloat("_Alpha"), 0.0f, 1.0f); }

std::shared_ptr<Material> Material::Parse(const std::string& text, const std::string& file, std::string& error) {
  YAML::Node root;
  ContentError syntax;
  if (!ParseYaml(text, file, root, syntax)) {
    error = syntax.ToString();
    return nullptr;
  }
  if (!root.IsMap()) {
    error = file + ": a material file is a map of settings";
    return nullptr;
  }
  auto m = std::make_shared<Material>();
  m->name = file;
  LoadContext ctx;
  ctx.file = file;
  ctx.component = "Material";
  for (auto it = root.begin(); it != root.end(); ++it) {
    const std::string key = it->first.Scalar();
    const YAML::Node v = it->second;  // a copy: the iterator hands out a temporary
    ctx.field = key;
    if (key == "shader") FieldCodec<MaterialShader>::Read(v, m->shader, ctx);
    else if (key == "color") FieldCodec<Color>::Read(v, m->color, ctx);
    else if (key == "texture") FieldCodec<Asset<Texture>>::Read(v, m->mainTexture, ctx);
    else if (key == "tiling") FieldCodec<Vec2>::Read(v, m->tiling, ctx);
    else if (key == "emission") FieldCodec<Color>::Read(v, m->emission, ctx);
    else if (key == "smoothness") FieldCodec<float>::Read(v, m->smoothness, ctx);
    else if (key == "transparent") FieldCodec<bool>::Read(v, m->transparent, ctx);
    else if (key == "doubleSided") FieldCodec<bool>::Read(v, m->doubleSided, ctx);
    else if (key == "floats") {
      if (!v.IsMap()) {
        ctx.Error(v, "expected a map of names to numbers");
        continue;
      }
      for (auto f = v.begin(); f != v.end(); ++f) {
        float x = 0;
        FieldCodec<float>::Read(f->second, x, ctx);
        m->SetFloat(f->first.Scalar(), x);
      }
    } else {
      ctx.Error(it->first, "unknown material setting '" + key +
                               "' (shader, color, texture, tiling, emission, smoothness, transparent, doubleSided, floats)");
    }
  }
  if (ctx.failed()) {
    error = ctx.errors.front().ToString();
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
  if (m) m->name = relPath;
  return m;
}

}  // namespace engine
