// Developer console: a ring of recent log lines and its overlay.
#include "ui/console.h"

#include <algorithm>
#include <cmath>

#include "ui/text.h"

namespace engine {

namespace {
// Keeps the latest log messages in a ring and draws them, newest at the bottom, over the upper
// half of the screen. The constructor joins the log as a sink, after which Write fills the ring
// and the per-level counts under the mutex. HandlePress and AppendDraw both take their rectangles
// from ComputeLayout, so a filter button reacts exactly where it is drawn. The tables here are
// indexed by level, in the order Info, Warning, Error.
const char* kFilterNames[3] = {"Info", "Warning", "Error"};
const Color kLevelColors[3] = {
    {0.85f, 0.85f, 0.85f, 1}, {1.0f, 0.8f, 0.25f, 1}, {1.0f, 0.4f, 0.35f, 1}};
}  // namespace

DevConsole::DevConsole() {
  lines_.reserve(kCapacity);
  // Registered last, since another thread may call Write as soon as the log knows this sink.
  Log::AddSink(this);
}

DevConsole::~DevConsole() { Log::RemoveSink(this); }

void DevConsole::Write(LogLevel level, std::string_view message) {
  std::lock_guard lock(mutex_);
  // Counts go on rising after old lines are overwritten: 250 messages leave 200 lines but counts
  // that add up to 250.
  ++counts_[static_cast<int>(level)];
  if (lines_.size() < kCapacity) {
    lines_.push_back({level, std::string(message)});
  } else {
    // In a full ring head_ is the oldest line, so it is replaced and the next one becomes the
    // oldest. Message 201 lands in slot 0 and head_ moves to 1.
    lines_[head_] = {level, std::string(message)};
    head_ = (head_ + 1) % kCapacity;
  }
}

bool DevConsole::Shown(LogLevel l) const {
  return l == LogLevel::Info ? showInfo : l == LogLevel::Warning ? showWarning : showError;
}

size_t DevConsole::Count(LogLevel level) const {
  std::lock_guard lock(mutex_);
  return counts_[static_cast<int>(level)];
}

std::vector<std::string> DevConsole::VisibleLines() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (size_t k = 0; k < lines_.size(); ++k) {
    // Until the ring is full head_ is 0 and this is plain order. With head_ at 1 in a full ring, k
    // = 0 reads slot 1 and k = 199 reads slot 0, the newest.
    const Line& l = lines_[(head_ + k) % lines_.size()];
    if (Shown(l.level)) out.push_back(l.text);
  }
  return out;
}

DevConsole::Layout DevConsole::ComputeLayout(int width, int height, float dpi) const {
  Layout L;
  // About 0.09 inch text: readable on a phone, small on a desktop monitor.
  L.pixelSize = std::clamp(static_cast<int>(std::lround(dpi * 0.09f)), 12, 64);
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const float rowH = L.pixelSize * 2.0f;
  L.panel = {{0, h * 0.5f}, {w, h}};
  L.header = {{0, h - rowH}, {w, h}};
  const float bw = L.pixelSize * 8.0f;
  for (int i = 0; i < 3; ++i) {
    // Buttons are placed from the right edge, 8 px apart. At width 1280 and pixelSize 14, bw is
    // 112 and the right edges are 1032, 1152 and 1272.
    const float x1 = w - (2 - i) * (bw + 8) - 8;
    L.filters[i] = {{x1 - bw, h - rowH + 4}, {x1, h - 4}};
  }
  return L;
}

bool DevConsole::HandlePress(Vec2 p, int width, int height, float dpi) {
  const Layout L = ComputeLayout(width, height, dpi);
  if (!L.panel.Contains(p)) return false;
  bool* flags[3] = {&showInfo, &showWarning, &showError};
  for (int i = 0; i < 3; ++i)
    if (L.filters[i].Contains(p)) *flags[i] = !*flags[i];
  // A press inside the panel is taken even when it misses the buttons. The open flag isn't tested
  // here, so that is up to the caller.
  return true;
}

void DevConsole::AppendDraw(UiDrawList& list, TextLayoutScratch& scratch,
                            std::vector<GlyphQuad>& glyphs, int width, int height, float dpi) {
  Font* font = Font::Default();
  const Layout L = ComputeLayout(width, height, dpi);
  UiDrawContext ctx;
  ctx.list = &list;
  const Mat3 id(1.0f);
  ctx.SolidQuad(L.panel, id, {0, 0, 0, 0.78f});
  ctx.SolidQuad(L.header, id, {0.15f, 0.15f, 0.18f, 0.95f});
  // Without a font the two backdrops are still drawn, only the text is left out.
  if (!font) return;
  const FontAtlas& atlas = font->Atlas(L.pixelSize);
  Rect title = L.header;
  title.min.x += 10;
  LayoutText(atlas, "Console", {1, 1, 1, 1}, false, false, 1, TextAnchor::MiddleLeft, title,
             scratch, glyphs);
  // LayoutText clears glyphs on entry, so each piece of text has to be emitted before the next is
  // laid out.
  ctx.Glyphs(atlas, glyphs, 1, id, {1, 1, 1, 1});
  const bool flags[3] = {showInfo, showWarning, showError};
  char label[48];
  for (int i = 0; i < 3; ++i) {
    ctx.SolidQuad(L.filters[i], id,
                  flags[i] ? Color{0.3f, 0.3f, 0.36f, 1} : Color{0.1f, 0.1f, 0.1f, 1});
    std::snprintf(label, sizeof label, "%s (%zu)", kFilterNames[i], counts_[i]);
    Color c = kLevelColors[i];
    if (!flags[i]) c.a = 0.4f;
    LayoutText(atlas, label, c, false, false, 1, TextAnchor::MiddleCenter, L.filters[i], scratch,
               glyphs);
    ctx.Glyphs(atlas, glyphs, 1, id, {1, 1, 1, 1});
  }
  // Newest line at the bottom, older ones upwards until the header.
  std::lock_guard lock(mutex_);
  const float lineH = std::round(atlas.lineHeight());
  float y = L.panel.min.y + 6;
  const float top = L.header.min.y - 4;
  // Testing k before decrementing it ends the unsigned loop at zero and keeps an empty ring away
  // from the modulo below.
  for (size_t k = lines_.size(); k-- > 0 && y + lineH <= top;) {
    const Line& l = lines_[(head_ + k) % lines_.size()];
    if (!Shown(l.level)) continue;
    const Rect box{{10, y}, {static_cast<float>(width) - 10, y + lineH}};
    LayoutText(atlas, l.text, kLevelColors[static_cast<int>(l.level)], true, false, 1,
               TextAnchor::LowerLeft, box, scratch, glyphs);
    ctx.Glyphs(atlas, glyphs, 1, id, {1, 1, 1, 1});
    y += lineH;
  }
}

}  // namespace engine
