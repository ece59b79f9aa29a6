// Interface font: a TrueType face (DejaVu Sans from content/fonts) baked with stb_truetype into
// one single-channel atlas per pixel size, so text is crisp at the size it is drawn.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/math.h"
#include "geometry/draw_list.h"

namespace engine {

struct GlyphInfo {
  Vec2 uvMin{0, 0}, uvMax{0, 0};
  Vec2 offset{0, 0};  // from the pen position on the baseline to the quad's lower left, y up, px
  Vec2 size{0, 0};    // quad size in px
  float advance = 0;  // px
  bool present = false;
};

// The glyphs of one pixel size. `pixels` is the atlas (one byte of coverage per texel, rows
// top-down); `version` changes whenever it does, for the device copy.
struct FontAtlas : CoverageImage {
  int pixelSize = 0;
  float ascent = 0, descent = 0, lineGap = 0;  // px; descent negative
  float lineHeight() const { return ascent - descent + lineGap; }
  const GlyphInfo& Glyph(uint32_t codepoint) const;

  static constexpr uint32_t kFirst = 32, kLast = 255;  // Latin-1
  GlyphInfo glyphs[kLast - kFirst + 1];
  GlyphInfo ellipsis;  // U+2026
};

class Font {
 public:
  // Reads a .ttf; null with `error` set when unreadable.
  static std::shared_ptr<Font> Load(const std::string& path, std::string& error);
  // The process-wide interface font (content/fonts/DejaVuSans.ttf); null when missing (logged
  // once).
  static Font* Default();

  // Atlas for a pixel size (clamped to 6..160), baked on first use and kept.
  const FontAtlas& Atlas(int pixelSize);
  // Width in px of a run of UTF-8 text at `pixelSize` (no mark-up handling).
  float MeasureWidth(std::string_view utf8, int pixelSize);
  size_t atlasCount() const { return atlases_.size(); }

 private:
  std::vector<uint8_t> data_;
  std::vector<std::unique_ptr<FontAtlas>> atlases_;
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

// Decodes one UTF-8 code point at `i`, advancing it; malformed bytes read as U+FFFD.
uint32_t NextCodepoint(std::string_view s, size_t& i);

}  // namespace engine
