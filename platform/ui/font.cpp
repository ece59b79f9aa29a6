// Font loading and atlas baking with stb_truetype's packer.
#include "ui/font.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <mutex>

#include "content/codecs.h"
#include "content/files.h"
#include "core/log.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace engine {

// Loads a TrueType face, bakes its glyphs into one atlas per pixel size and measures text with
// them. Load keeps the file's bytes in data_ and has stb_truetype parse them into info, which
// points into those bytes, so data_ must not change while the font is in use. Atlas bakes a size
// the first time it is asked for and returns the stored one afterwards. MeasureWidth decodes UTF-8
// and adds up advances from that same atlas.
struct Font::Impl {
  stbtt_fontinfo info{};
};

// Needs i < s.size(). The lead byte gives the number of continuation bytes, each adding six bits:
// E2 80 A6 starts as 2, becomes 0x80, then 0x2026. A byte that breaks a sequence is not consumed,
// so it starts the next code point.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i++]);
  if (b0 < 0x80) return b0;
  int extra = (b0 >= 0xF0 && b0 < 0xF8) ? 3 : (b0 >= 0xE0) ? 2 : (b0 >= 0xC0) ? 1 : -1;
  if (extra < 0) return 0xFFFD;
  uint32_t cp = b0 & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}

const GlyphInfo& FontAtlas::Glyph(uint32_t cp) const {
  // Characters outside Latin-1, apart from the ellipsis, and those the face lacks show as '?'.
  if (cp >= kFirst && cp <= kLast && glyphs[cp - kFirst].present) return glyphs[cp - kFirst];
  if (cp == 0x2026 && ellipsis.present) return ellipsis;
  return glyphs['?' - kFirst];
}

std::shared_ptr<Font> Font::Load(const std::string& path, std::string& error) {
  auto f = std::make_shared<Font>();
  std::string why;
  if (!ReadFile(path, f->data_, why)) {
    error = "font '" + path + "' " + why;
    return nullptr;
  }
  f->impl_ = std::make_shared<Impl>();
  // The empty test comes first because finding the font offset already reads the header bytes.
  if (f->data_.empty() || !stbtt_InitFont(&f->impl_->info, f->data_.data(),
                                          stbtt_GetFontOffsetForIndex(f->data_.data(), 0))) {
    error = "'" + path + "' is not a TrueType font";
    return nullptr;
  }
  return f;
}

Font* Font::Default() {
  static std::shared_ptr<Font> font;
  static bool tried = false;
  if (!tried) {
    // Set before loading, so a missing font is looked for and logged only once.
    tried = true;
    std::string error;
    font = Load(ContentPath("fonts/DejaVuSans.ttf"), error);
    if (!font) Log::Error("Interface font missing: " + error);
  }
  return font.get();
}

const FontAtlas& Font::Atlas(int pixelSize) {
  // Clamped before the lookup, so a request for 200 shares the 160 atlas; callers that need the
  // true size read pixelSize back.
  pixelSize = std::clamp(pixelSize, 6, 160);
  for (auto& a : atlases_)
    if (a->pixelSize == pixelSize) return *a;
  // Held by pointer, so references handed out earlier stay valid when atlases_ grows.
  auto atlas = std::make_unique<FontAtlas>();
  atlas->pixelSize = pixelSize;
  // About 190 glyphs of roughly 0.6 x 1.2 em each: start from a square that should just fit
  // (packing doubles it when not) and give back the rows the packer left empty, since every
  // atlas is held twice, here and by the device.
  int side = 128;
  while (side * side < pixelSize * pixelSize * 120 && side < 4096) side *= 2;
  const stbtt_fontinfo& info = impl_->info;
  const float scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(pixelSize));
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
  atlas->ascent = asc * scale;
  atlas->descent = desc * scale;
  atlas->lineGap = gap * scale;

  constexpr int kCount = FontAtlas::kLast - FontAtlas::kFirst + 1;
  stbtt_packedchar latin[kCount] = {};
  stbtt_packedchar ell[1] = {};
  // Each try starts from cleared pixels at the new side. At 32 px the estimate is 122880 texels,
  // so the first try is 512 x 512.
  for (;;) {
    atlas->width = atlas->height = side;
    atlas->pixels.assign(static_cast<size_t>(side) * side, 0);
    stbtt_pack_context pc;
    // One texel of padding keeps linear filtering from picking up a neighbouring glyph.
    bool ok = stbtt_PackBegin(&pc, atlas->pixels.data(), side, side, 0, 1, nullptr) != 0;
    if (ok) {
      stbtt_pack_range ranges[2] = {};
      ranges[0].font_size = static_cast<float>(pixelSize);
      ranges[0].first_unicode_codepoint_in_range = FontAtlas::kFirst;
      ranges[0].num_chars = kCount;
      ranges[0].chardata_for_range = latin;
      ranges[1].font_size = static_cast<float>(pixelSize);
      ranges[1].first_unicode_codepoint_in_range = 0x2026;
      ranges[1].num_chars = 1;
      ranges[1].chardata_for_range = ell;
      ok = stbtt_PackFontRanges(&pc, data_.data(), 0, ranges, 2) != 0;
      stbtt_PackEnd(&pc);
    }
    if (ok || side >= 4096) break;
    side *= 2;
  }
  int used = 1;
  for (const auto& p : latin) used = std::max(used, static_cast<int>(p.y1) + 1);
  used = std::max(used, static_cast<int>(ell[0].y1) + 1);
  // Rounds up to a multiple of four: 302 used rows become 304. Rows run top-down, so the resize
  // cuts only the empty tail.
  const int rows = std::min(side, (used + 3) / 4 * 4);
  atlas->height = rows;
  atlas->pixels.resize(static_cast<size_t>(side) * rows);
  atlas->pixels.shrink_to_fit();
  auto fill = [&](const stbtt_packedchar& p, GlyphInfo& g) {
    g.present = true;
    // The larger row y1 goes into uvMin because it is the glyph's bottom edge, matching the quad's
    // lower left. Dividing by rows rather than side needs the trimmed height.
    g.uvMin = {p.x0 / static_cast<float>(side), p.y1 / static_cast<float>(rows)};
    g.uvMax = {p.x1 / static_cast<float>(side), p.y0 / static_cast<float>(rows)};
    g.size = {p.xoff2 - p.xoff, p.yoff2 - p.yoff};
    g.offset = {p.xoff, -p.yoff2};  // stb's y runs down from the baseline
    g.advance = p.xadvance;
  };
  for (int k = 0; k < kCount; ++k) {
    const uint32_t cp = FontAtlas::kFirst + k;
    // Code points the face lacks stay absent and fall back to '?'.
    if (cp != ' ' && stbtt_FindGlyphIndex(&info, static_cast<int>(cp)) == 0) continue;
    fill(latin[k], atlas->glyphs[k]);
  }
  if (stbtt_FindGlyphIndex(&info, 0x2026)) fill(ell[0], atlas->ellipsis);
  atlases_.push_back(std::move(atlas));
  return *atlases_.back();
}

float Font::MeasureWidth(std::string_view s, int pixelSize) {
  const FontAtlas& a = Atlas(pixelSize);
  float w = 0;
  for (size_t i = 0; i < s.size();) w += a.Glyph(NextCodepoint(s, i)).advance;
  return w;
}

}  // namespace engine
