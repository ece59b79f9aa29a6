// Building the interface's draw list (geometry/draw_list.h): quads, pictures and laid-out text
// in screen pixels, rebuilt each frame into reused buffers. The render device draws it; tests
// read it.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "core/math.h"
#include "geometry/draw_list.h"
#include "ui/font.h"
#include "ui/layout.h"
#include "ui/markup.h"

namespace engine {

struct GlyphQuad {
  Vec2 min, max;  // px, in the text box's space
  Vec2 uvMin, uvMax;
  Color color;
};

enum class TextAnchor;

// Lays out text into glyph quads inside `box` (px space, y up). Mark-up runs are read when
// `rich`. Scratch buffers are passed in so that steady layouts allocate nothing.
struct TextLayoutScratch {
  std::vector<MarkupRun> runs;
  struct Char {
    uint32_t cp;
    Color color;
    float advance;
  };
  std::vector<Char> chars;
  struct Line {
    size_t begin, end;
    float width;
  };
  std::vector<Line> lines;
};
void LayoutText(const FontAtlas& atlas, std::string_view text, const Color& color, bool rich,
                bool wrap, float lineSpacing, TextAnchor align, const Rect& box,
                TextLayoutScratch& scratch, std::vector<GlyphQuad>& out);

// Handed to Graphic::AppendDraw.
struct UiDrawContext {
  UiDrawList* list = nullptr;
  TextLayoutScratch* scratch = nullptr;
  std::vector<GlyphQuad>* glyphs = nullptr;
  // World-space canvases: canvas space -> screen pixels through the camera; null skips them.
  const std::function<bool(Vec2 canvasPoint, Vec2& screen)>* project = nullptr;
  float pixelScale = 1;  // screen pixels per canvas unit at this graphic
  void SolidQuad(const Rect& r, const Mat3& toScreen, const Color& c);
  void TexturedQuad(const Texture* t, const Rect& r, const Vec4& uvRect, const Mat3& toScreen,
                    const Color& c);
  void Glyphs(const FontAtlas& atlas, const std::vector<GlyphQuad>& quads, float unitsPerPixel,
              const Mat3& toScreen, const Color& tint);
  void Emit(UiBatch::Kind kind, const void* source, const Vec2 local[4], const Vec2 uvs[4],
            const Mat3& toScreen, const Color& c);
};

}  // namespace engine
