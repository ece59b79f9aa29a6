// Colour mark-up: runs and colours, nesting, and malformed tags kept as text.
#include "ui/markup.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace engine;

namespace {
// The base is opaque white: a tag's alpha is multiplied by the base's, so with 1 here the parsed
// colours can be compared exactly.
const Color kBase{1, 1, 1, 1};
const Color kRed{1, 0, 0, 1};
const Color kGreen{0, 1, 0, 1};

std::string Visible(const std::vector<MarkupRun>& runs) {
  std::string s;
  for (auto& r : runs) s += r.text;
  return s;
}
}  // namespace

TEST(Markup, ColoursAndNesting) {
  std::vector<MarkupRun> runs;
  ParseMarkup("a<color=#FF0000>b<color=#00ff00>c</color>d</color>e", kBase, runs);
  ASSERT_EQ(runs.size(), 5u);
  const char* texts[] = {"a", "b", "c", "d", "e"};
  // After the inner pair closes, d returns to the enclosing red, not to the base; only a and e lie
  // outside both pairs.
  const Color colors[] = {kBase, kRed, kGreen, kRed, kBase};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(runs[i].text, texts[i]) << i;
    EXPECT_EQ(runs[i].color, colors[i]) << i;
  }
}

TEST(Markup, BrokenTagsStayText) {
  struct Case {
    const char* in;
    const char* visible;
  } cases[] = {
      {"plain", "plain"},
      {"<color=#FF0000>never closed", "<color=#FF0000>never closed"},
      {"stray</color> close", "stray</color> close"},
      {"<color=#FF000>short hex</color>", "<color=#FF000>short hex</color>"},
      {"<color=#GG0000>bad hex</color>", "<color=#GG0000>bad hex</color>"},
      {"<color=red>names not read</color>", "<color=red>names not read</color>"},
      {"<color=#FF0000 unterminated", "<color=#FF0000 unterminated"},
      {"<b>other tags</b>", "<b>other tags</b>"},
      {"<<color=#FF0000>x</color>>", "<x>"},
      {"<color=#FF0000>a</color></color>", "a</color>"},
      {"<color=#FF0000><color=#00FF00>b</color>", "<color=#FF0000>b"},
      {"", ""},
  };
  // One vector serves every case, so ParseMarkup has to replace its contents; leftovers would show
  // up in the next case's visible text.
  std::vector<MarkupRun> runs;
  for (const Case& c : cases) {
    ParseMarkup(c.in, kBase, runs);
    EXPECT_EQ(Visible(runs), c.visible) << c.in;
  }
  // The inner pair of an unbalanced nest still colours its text.
  ParseMarkup("<color=#FF0000><color=#00FF00>b</color>", kBase, runs);
  // The single closing tag pairs with the nearest opening tag, which leaves the outer tag as a
  // base-coloured text run before the green b.
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].color, kBase);
  EXPECT_EQ(runs[1].color, kGreen);
}

TEST(Markup, AlphaFromTagAndLabel) {
  std::vector<MarkupRun> runs;
  ParseMarkup("<color=#FF000080>x</color>", Color{1, 1, 1, 0.5f}, runs);
  ASSERT_EQ(runs.size(), 1u);
  // Hex 80 is 128, so the tag's alpha of about 0.502 times the label's 0.5 gives about 0.251.
  EXPECT_NEAR(runs[0].color.a, (128.0f / 255.0f) * 0.5f, 1e-6f);
}

TEST(Markup, ArbitraryInputNeverCrashesAndKeepsTextOrder) {
  std::mt19937 rng(7);
  // The last two bytes form one UTF-8 letter but are drawn singly, so the input can hold broken
  // sequences.
  const std::string alphabet = "<>/#=colr0F9aX \xC3\xA9";
  std::vector<MarkupRun> runs;
  for (int n = 0; n < 5000; ++n) {
    std::string s;
    const int len = static_cast<int>(rng() % 60);
    for (int i = 0; i < len; ++i) {
      if (rng() % 4 == 0)
        s += (rng() % 2) ? "<color=#A0B0C0>" : "</color>";
      else
        s += alphabet[rng() % alphabet.size()];
    }
    ParseMarkup(s, kBase, runs);
    // Visible text is the input minus paired tags: a subsequence in the same order.
    std::string v = Visible(runs);
    size_t j = 0;
    for (char c : s)
      if (j < v.size() && v[j] == c) ++j;
    // Reaching the end of v means each visible byte was found in s, in order.
    ASSERT_EQ(j, v.size()) << s;
  }
  // Far more tags than the parser pairs: still no crash, and text survives.
  std::string many;
  for (int i = 0; i < 500; ++i) many += "<color=#FF0000>x";
  ParseMarkup(many, kBase, runs);
  // The 500 x characters alone meet this bound, whether the unclosed tags are kept as text or not.
  EXPECT_GE(Visible(runs).size(), 500u);
}
