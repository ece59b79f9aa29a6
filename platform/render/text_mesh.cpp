// TextMesh schema.
#include "render/text_mesh.h"

namespace engine {

// Ties TextMesh to the engine's component registry and schema: the anchor enum gets a table of
// names, and Describe binds each field to a name with its documentation and limits.
GLOAM_REGISTER(TextMesh)

const std::vector<std::pair<const char*, TextMeshAnchor>>& EnumNames<TextMeshAnchor>::values() {
  // Built on the first call and kept, so the returned reference stays valid; a new TextMeshAnchor
  // enumerator needs its pair here too.
  static const std::vector<std::pair<const char*, TextMeshAnchor>> v{
      {"UpperLeft", TextMeshAnchor::UpperLeft},     {"UpperCenter", TextMeshAnchor::UpperCenter},
      {"MiddleLeft", TextMeshAnchor::MiddleLeft},   {"MiddleCenter", TextMeshAnchor::MiddleCenter},
      {"LowerLeft", TextMeshAnchor::LowerLeft},     {"LowerCenter", TextMeshAnchor::LowerCenter}};
  return v;
}

void TextMesh::Describe(Schema<TextMesh>& s) {
  s.field("text", &TextMesh::text).doc("the text; \"\\n\" breaks lines");
  s.field("font", &TextMesh::font).doc("TrueType font file under content/");
  s.field("characterSize", &TextMesh::characterSize).doc("glyph height").unit("world units").positive();
  s.field("color", &TextMesh::color).doc("text colour (0..1 each)");
  s.field("anchor", &TextMesh::anchor).doc("the point of the text block placed at the object");
  s.field("visible", &TextMesh::visible).doc("shown at all (the object stays active)");
}

}  // namespace engine
