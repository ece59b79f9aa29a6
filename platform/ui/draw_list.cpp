// Draw-list building and text layout (line breaking, alignment, mark-up colours).
#include "ui/draw_list.h"

#include <cmath>

#include "ui/text.h"

namespace engine {

// Turns rectangles, pictures and text into quads on a UiDrawList. LayoutText flattens the text
// into coloured characters, breaks them into lines and places one quad per visible glyph in pixel
// space; Glyphs then scales those quads for drawing. Glyphs, SolidQuad and TexturedQuad all end in
// Emit, which transforms the corners and, when project is set, takes them on to the screen. The
// scratch and output vectors belong to the caller, who passes them in again to reuse their
// capacity.
void UiDrawContext::Emit(UiBatch::Kind kind, const void* source, const Vec2 local[4],
                         const Vec2 uvs[4], const Mat3& m, const Color& c) {
  if (c.a <= 0) return;
  Vec2 s[4];
  for (int i = 0; i < 4; ++i) {
    const Vec2 p = Apply(m, local[i]);
    if (project) {
      // One corner that fails to project drops the whole quad; nothing is clipped.
      if (!(*project)(p, s[i])) return;
    } else {
      s[i] = p;
    }
  }
  list->Quad(kind, source, s, uvs, c);
}

void UiDrawContext::SolidQuad(const Rect& r, const Mat3& m, const Color& c) {
  // Corners run from min up the left side, across to max and down the right. The uvs must follow
  // the same order.
  const Vec2 local[4] = {r.min, {r.min.x, r.max.y}, r.max, {r.max.x, r.min.y}};
  const Vec2 uvs[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  Emit(UiBatch::Kind::Solid, nullptr, local, uvs, m, c);
}

void UiDrawContext::TexturedQuad(const Texture* t, const Rect& r, const Vec4& uv, const Mat3& m,
                                 const Color& c) {
  const Vec2 local[4] = {r.min, {r.min.x, r.max.y}, r.max, {r.max.x, r.min.y}};
  // uv holds an origin in x, y and a size in z, w, not a second corner: {0.5, 0, 0.5, 1} covers u
  // from 0.5 to 1.
  const Vec2 uvs[4] = {
      {uv.x, uv.y}, {uv.x, uv.y + uv.w}, {uv.x + uv.z, uv.y + uv.w}, {uv.x + uv.z, uv.y}};
  Emit(UiBatch::Kind::Texture, t, local, uvs, m, c);
}

void UiDrawContext::Glyphs(const FontAtlas& atlas, const std::vector<GlyphQuad>& quads,
                           float unitsPerPixel, const Mat3& m, const Color& tint) {
  for (const GlyphQuad& g : quads) {
    const Vec2 a = g.min * unitsPerPixel, b = g.max * unitsPerPixel;
    const Vec2 local[4] = {a, {a.x, b.y}, b, {b.x, a.y}};
    const Vec2 uvs[4] = {g.uvMin, {g.uvMin.x, g.uvMax.y}, g.uvMax, {g.uvMax.x, g.uvMin.y}};
    // Cast to the base before becoming a void pointer, because a base's address can differ from
    // the whole object's.
    Emit(UiBatch::Kind::Glyphs, static_cast<const CoverageImage*>(&atlas), local, uvs, m, g.color * tint);
  }
}

void LayoutText(const FontAtlas& atlas, std::string_view text, const Color& color, bool rich,
                bool wrap, float lineSpacing, TextAnchor align, const Rect& box,
                TextLayoutScratch& sc, std::vector<GlyphQuad>& out) {
  out.clear();
  sc.chars.clear();
  sc.lines.clear();
  if (rich) {
    ParseMarkup(text, color, sc.runs);
  } else {
    sc.runs.clear();
    sc.runs.push_back({text, color});
  }
  for (const MarkupRun& run : sc.runs)
    for (size_t i = 0; i < run.text.size();) {
      // NextCodepoint moves i past the bytes it read, which is why the loop has no step of its
      // own.
      const uint32_t cp = NextCodepoint(run.text, i);
      if (cp == '\r') continue;
      // A newline stays in the list with no width so that the breaking loop can find it. A tab is
      // a fixed four spaces, not a jump to a tab stop.
      const float adv = cp == '\n'   ? 0.0f
                        : cp == '\t' ? atlas.Glyph(' ').advance * 4
                                     : atlas.Glyph(cp).advance;
      sc.chars.push_back({cp, run.color, adv});
    }

  // Greedy breaking: at newlines, and with wrapping after the last space that still fits (or
  // inside a word too long for a line of its own).
  const float maxWidth = box.size().x;
  size_t lineStart = 0, lastSpace = SIZE_MAX;
  float width = 0;
  // Trailing spaces are left out of the width, so centred and right-aligned lines are placed by
  // their visible text.
  auto trimmedWidth = [&](size_t b, size_t e) {
    float w = 0;
    while (e > b && sc.chars[e - 1].cp == ' ') --e;
    for (size_t k = b; k < e; ++k) w += sc.chars[k].advance;
    return w;
  };
  for (size_t i = 0; i < sc.chars.size(); ++i) {
    const auto& c = sc.chars[i];
    if (c.cp == '\n') {
      sc.lines.push_back({lineStart, i, trimmedWidth(lineStart, i)});
      lineStart = i + 1, lastSpace = SIZE_MAX, width = 0;
      continue;
    }
    // A space never causes a break, and i > lineStart puts at least one character on a line
    // however narrow the box. With advances of 10 and a maxWidth of 50, "ab cdef" overflows at e:
    // the first line takes "ab " with width 20, and "cdef" goes on the next.
    if (wrap && c.cp != ' ' && width + c.advance > maxWidth && i > lineStart) {
      size_t breakAt = lastSpace != SIZE_MAX ? lastSpace + 1 : i;
      sc.lines.push_back({lineStart, breakAt, trimmedWidth(lineStart, breakAt)});
      lineStart = breakAt, lastSpace = SIZE_MAX;
      width = 0;
      // Characters after the break were already passed, so their advances are added up again for
      // the new line.
      for (size_t k = lineStart; k < i; ++k) width += sc.chars[k].advance;
    }
    if (c.cp == ' ') lastSpace = i;
    width += c.advance;
  }
  // Runs even for empty text, so there is at least one line and size() - 1 below can't wrap
  // around.
  sc.lines.push_back({lineStart, sc.chars.size(), trimmedWidth(lineStart, sc.chars.size())});

  const float lineHeight = atlas.lineHeight() * (lineSpacing > 0 ? lineSpacing : 1.0f);
  // Line steps lie between baselines, so three lines with a step of 20, ascent 15 and descent -5
  // give 40 + 20 = 60.
  const float total = lineHeight * (sc.lines.size() - 1) + (atlas.ascent - atlas.descent);
  const int a = static_cast<int>(align);
  // Relies on the anchors being numbered row by row: 5 gives row 1, column 2, which is middle
  // right.
  const int row = a / 3, col = a % 3;  // 0 upper/left, 1 middle/centre, 2 lower/right
  float top = row == 0 ? box.max.y : row == 1 ? box.center().y + total * 0.5f : box.min.y + total;
  float baseline = std::round(top - atlas.ascent);
  for (const auto& line : sc.lines) {
    float x = col == 0   ? box.min.x
              : col == 1 ? box.center().x - line.width * 0.5f
                         : box.max.x - line.width;
    x = std::round(x);
    for (size_t k = line.begin; k < line.end; ++k) {
      const auto& c = sc.chars[k];
      const GlyphInfo& g = atlas.Glyph(c.cp);
      // Blank characters make no quad but still move x below.
      if (c.cp != ' ' && c.cp != '\t' && g.size.x > 0 && g.size.y > 0) {
        GlyphQuad q;
        q.min = Vec2{x, baseline} + g.offset;
        q.max = q.min + g.size;
        q.uvMin = g.uvMin;
        q.uvMax = g.uvMax;
        q.color = c.color;
        out.push_back(q);
      }
      x += c.advance;
    }
    // With y up, later lines go down. The rounded step keeps every baseline on a whole pixel.
    baseline -= std::round(lineHeight);
  }
}

}  // namespace engine
