// Text: a label with a font size, colour, alignment, word wrapping and `<color=#RRGGBB>` mark-up.
#pragma once
#include "ui/graphic.h"

namespace engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
template <>
struct EnumNames<TextAnchor> {
  static const std::vector<std::pair<const char*, TextAnchor>>& values();
};

class Text : public Graphic {
  GLOAM_COMPONENT(Text, Graphic)
 public:
  Text() { raycastTarget = false; }
  std::string text;
  int fontSize = 14;
  float lineSpacing = 1;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;
  bool richText = true;

  static void Describe(Schema<Text>& s);
  void AppendDraw(UiDrawContext& ctx, const Rect& rect, const Mat3& toScreen,
                  const Color& tint) const override;
};

}  // namespace engine
