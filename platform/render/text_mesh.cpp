// TextMesh schema.
#include "render/text_mesh.h"

namespace engine {

// Registers the text component, pairs its anchor values with their names and lists its fields for
// the schema. The name table is written by hand, so a value added to TextMeshAnchor has no name
// until it gets a row here.
GLOAM_REGISTER(TextMesh)

const std::vector<std::pair<const char*, TextMeshAnchor>>& EnumNames<TextMeshAnchor>::values() {
  static const std::vector<std::pair<const char*, TextMeshAnchor>> v{
      {"UpperLeft", TextMeshAnchor::UpperLeft},     {"UpperCenter", TextMeshAnchor::UpperCenter},
      {"MiddleLeft", TextMeshAnchor::MiddleLeft},   {"MiddleCenter", TextMeshAnchor::MiddleCenter},
      {"LowerLeft", TextMeshAnchor::LowerLeft},     {"LowerCenter", TextMeshAnchor::LowerCenter}};
  return v;
}

void TextMesh::Describe(Schema<TextMesh>& s) {
  s.field("text", &TextMesh::text);
  s.field("font", &TextMesh::font);
  s.field("characterSize", &TextMesh::characterSize);
  s.field("color", &TextMesh::color);
  s.field("anchor", &TextMesh::anchor);
  s.field("visible", &TextMesh::visible);
}

}  // namespace engine
