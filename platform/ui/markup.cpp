// Mark-up parsing in two passes: find candidate tags, pair them like brackets, and treat
// everything unpaired as text, so a stray or unclosed tag never swallows what follows it.
#include "ui/markup.h"

namespace engine {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct Tag {
  size_t begin = 0, end = 0;  // [begin, end) in the text
  bool open = false;
  Color color{1, 1, 1, 1};
  int partner = -1;  // index of the matching tag, -1 when unpaired
};

// Recognises a tag starting at text[i] == '<'; returns its length or 0.
size_t MatchTag(std::string_view text, size_t i, Tag& tag) {
  constexpr std::string_view kOpen = "<color=";
  constexpr std::string_view kClose = "</color>";
  std::string_view rest = text.substr(i);
  if (rest.substr(0, kClose.size()) == kClose) {
    tag.open = false;
    return kClose.size();
  }
  if (rest.substr(0, kOpen.size()) != kOpen) return 0;
  size_t close = rest.find('>', kOpen.size());
  if (close == std::string_view::npos) return 0;
  std::string_view value = rest.substr(kOpen.size(), close - kOpen.size());
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    value = value.substr(1, value.size() - 2);
  Color c;
  if (!ParseHexColor(value, c)) return 0;
  tag.open = true;
  tag.color = c;
  return close + 1;
}

}  // namespace

bool ParseHexColor(std::string_view hex, Color& out) {
  if (hex.empty() || hex[0] != '#') return false;
  hex.remove_prefix(1);
  if (hex.size() != 6 && hex.size() != 8) return false;
  float ch[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < hex.size(); i += 2) {
    int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  out = Color{ch[0], ch[1], ch[2], ch[3]};
  return true;
}

void ParseMarkup(std::string_view text, const Color& base, std::vector<MarkupRun>& out) {
  out.clear();
  // Tags are rare; a small fixed pool keeps parsing allocation-free. Beyond it, tags show as text.
  constexpr int kMaxTags = 64;
  Tag tags[kMaxTags];
  int count = 0;
  for (size_t i = 0; i < text.size() && count < kMaxTags; ++i) {
    if (text[i] != '<') continue;
    Tag t;
    size_t len = MatchTag(text, i, t);
    if (!len) continue;
    t.begin = i;
    t.end = i + len;
    tags[count++] = t;
    i += len - 1;
  }
  // Pair closes with the nearest unpaired open before them.
  int stack[kMaxTags];
  int depth = 0;
  for (int k = 0; k < count; ++k) {
    if (tags[k].open) {
      stack[depth++] = k;
    } else if (depth > 0) {
      int o = stack[--depth];
      tags[o].partner = k;
      tags[k].partner = o;
    }
  }
  // Emit runs; paired tags change the colour, everything else is text.
  Color colors[kMaxTags + 1];
  int level = 0;
  colors[0] = base;
  size_t pos = 0;
  auto emit = [&](size_t from, size_t to) {
    if (to <= from) return;
    if (!out.empty() && out.back().color == colors[level] &&
        out.back().text.data() + out.back().text.size() == text.data() + from) {
      out.back().text =
          std::string_view(out.back().text.data(), out.back().text.size() + (to - from));
      return;
    }
    out.push_back({text.substr(from, to - from), colors[level]});
  };
  for (int k = 0; k < count; ++k) {
    const Tag& t = tags[k];
    if (t.partner < 0) continue;
    emit(pos, t.begin);
    pos = t.end;
    // The label's own alpha still applies, so fading a label fades its coloured parts too.
    if (t.open)
      colors[++level] = Color{t.color.r, t.color.g, t.color.b, t.color.a * base.a};
    else if (level > 0)
      --level;
  }
  emit(pos, text.size());
}

}  // namespace engine
