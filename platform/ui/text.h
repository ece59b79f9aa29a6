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
  /// the string shown (UTF-8; mark-up when richText)
  std::string text;
  /// glyph height [canvas units, > 0]
  int fontSize = 14;
  /// line advance as a multiple of the font's line height [> 0]
  float lineSpacing = 1;
  /// where the text sits in the rectangle
  TextAnchor alignment = TextAnchor::UpperLeft;
  /// break lines at spaces to fit the width (else they run past it)
  bool wrap = true;
  /// read `<color=#RRGGBB>` tags
  bool richText = true;

  static void Describe(Schema<Text>& s);
  void AppendDraw(UiDrawContext& ctx, const Rect& rect, const Mat3& toScreen,
                  const Color& tint) const override;
};

}  // namespace engine
