// Text: the font atlas from the build's content, line breaking, alignment, mark-up colours in
// the draw list, and group opacity.
#include "ui/text.h"

#include <gtest/gtest.h>

#include "ui/draw_list.h"
#include "ui/font.h"
#include "ui_fixture.h"

using namespace engine;
using namespace engine::test;

TEST(Font, AtlasFromContentIsCrispPerSize) {
  Font* font = Font::Default();
  ASSERT_NE(font, nullptr) << "fonts/DejaVuSans.ttf missing from the build's content";
  const FontAtlas& a = font->Atlas(24);
  EXPECT_EQ(a.pixelSize, 24);
  const GlyphInfo& g = a.Glyph('A');
  ASSERT_TRUE(g.present);
  EXPECT_GT(g.size.y, 12);
  EXPECT_LE(g.size.y, 24);
  EXPECT_GT(g.advance, 10);
  EXPECT_TRUE(a.Glyph(0xE9).present) << "Latin-1 letters are baked";
  // Unknown code points fall back to '?'.
  EXPECT_EQ(a.Glyph(0x4E2D).advance, a.Glyph('?').advance);
  // Glyph texels are set in the atlas.
  size_t lit = 0;
  for (uint8_t p : a.pixels) lit += p > 128;
  EXPECT_GT(lit, 1000u);
  // A second size gets its own atlas; asking again reuses it.
  font->Atlas(48);
  const size_t count = font->atlasCount();
  font->Atlas(48);
  EXPECT_EQ(font->atlasCount(), count);
  EXPECT_GT(font->Atlas(48).Glyph('A').size.y, g.size.y * 1.8f);
}

TEST(TextLayout, WrapsAlignsAndColours) {
  Font* font = Font::Default();
  ASSERT_NE(font, nullptr);
  const FontAtlas& a = font->Atlas(20);
  TextLayoutScratch sc;
  std::vector<GlyphQuad> out;
  const float word = font->MeasureWidth("word", 20), space = font->MeasureWidth(" ", 20);
  const Rect box{{0, 0}, {word * 2 + space * 1.5f, 300}};  // two words fit a line, three do not
  LayoutText(a, "word word word", {1, 1, 1, 1}, false, true, 1, TextAnchor::UpperLeft, box, sc,
             out);
  ASSERT_EQ(sc.lines.size(), 2u);
  EXPECT_EQ(out.size(), 12u);
  EXPECT_LT(out.back().max.y, out.front().min.y) << "the third word drops to a second line";
  EXPECT_NEAR(out[8].min.x, out.front().min.x, 1) << "and starts at the left edge";

  // No wrapping: one line, even past the box.
  LayoutText(a, "word word word", {1, 1, 1, 1}, false, false, 1, TextAnchor::UpperLeft, box, sc,
             out);
  EXPECT_EQ(sc.lines.size(), 1u);

  // Centred: equal margins either side.
  LayoutText(a, "word", {1, 1, 1, 1}, false, false, 1, TextAnchor::MiddleCenter,
             {{0, 0}, {400, 100}}, sc, out);
  const float left = out.front().min.x, right = 400 - out.back().max.x;
  EXPECT_NEAR(left, right, 4);

  // Mark-up: tags vanish and colour their letters.
  LayoutText(a, "a<color=#FF0000>bc</color>d", {1, 1, 1, 1}, true, false, 1, TextAnchor::UpperLeft,
             box, sc, out);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0].color, Color(1, 1, 1, 1));
  EXPECT_EQ(out[1].color, Color(1, 0, 0, 1));
  EXPECT_EQ(out[2].color, Color(1, 0, 0, 1));
  EXPECT_EQ(out[3].color, Color(1, 1, 1, 1));
}

TEST(TextLayout, DrawListCarriesGroupOpacityAndScale) {
  UiFixture f(2400, 1200);
  SceneObject* canvas = f.MakeCanvas();
  SceneObject* o = f.MakeRect("Label", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 100});
  auto* t = o->Add<Text>();
  t->text = "<color=#00FF00>Hi</color>";
  t->fontSize = 36;
  t->color = {1, 1, 1, 1};
  canvas->Add<CanvasGroup>()->alpha = 0.5f;
  const UiDrawList& list = f.ui().BuildDrawList();
  ASSERT_EQ(list.batches.size(), 1u);
  ASSERT_EQ(list.batches[0].kind, UiBatch::Kind::Glyphs);
  EXPECT_EQ(static_cast<const FontAtlas*>(list.batches[0].atlas)->pixelSize, 40) << "baked at the on-screen size: 36 × 1200/1080";
  EXPECT_EQ(list.vertices.size(), 8u);
  for (const UiVertex& v : list.vertices) {
    EXPECT_EQ(v.color, Color(0, 1, 0, 0.5f));
    EXPECT_TRUE(Rect({{1200 - 334, 600 - 56}, {1200 + 334, 600 + 56}}).Contains(v.position))
        << v.position.x << "," << v.position.y;
  }
  canvas->Get<CanvasGroup>()->alpha = 0;
  EXPECT_TRUE(f.ui().BuildDrawList().vertices.empty());
}
