// TextMesh: world-space text in the x/y plane of its object, facing -z (towards a camera in
// front of it), unlit and fogged like the scene.
#pragma once
#include <string>

#include "content/schema.h"
#include "core/object.h"

namespace engine {

enum class TextMeshAnchor : uint8_t { UpperLeft, UpperCenter, MiddleLeft, MiddleCenter, LowerLeft, LowerCenter };
template <>
struct EnumNames<TextMeshAnchor> {
  static const std::vector<std::pair<const char*, TextMeshAnchor>>& values();
};

class TextMesh : public Component {
  GLOAM_COMPONENT(TextMesh, Component)
 public:
  std::string text;
  std::string font = "fonts/DejaVuSans.ttf";
  float characterSize = 0.25f;
  Color color{1, 1, 1, 1};
  TextMeshAnchor anchor = TextMeshAnchor::MiddleCenter;
  bool visible = true;

  static void Describe(Schema<TextMesh>& s);
};

}  // namespace engine
