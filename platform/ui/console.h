// The developer console: an overlay over the top of the screen showing the engine log with its
// colour mark-up, filtered by level. Toggled with the backquote key or a three-finger tap.
#pragma once
#include <mutex>
#include <string>
#include <vector>

#include "core/log.h"
#include "ui/draw_list.h"

namespace engine {

class DevConsole : public LogSink {
 public:
  DevConsole();
  ~DevConsole() override;
  void Write(LogLevel level, std::string_view message) override;  // any thread

  bool open = false;
  bool showInfo = true, showWarning = true, showError = true;
  static constexpr size_t kCapacity = 200;

  // Lines kept (oldest first), after the filter.
  std::vector<std::string> VisibleLines() const;
  size_t Count(LogLevel level) const;

  // Layout for a screen; `dpi` sets the text size.
  struct Layout {
    Rect panel, header;
    Rect filters[3];  // Info, Warning, Error
    int pixelSize = 14;
  };
  Layout ComputeLayout(int width, int height, float dpi) const;
  // A press at `p` while open: a filter button flips its level. True when the console took it.
  bool HandlePress(Vec2 p, int width, int height, float dpi);
  void AppendDraw(UiDrawList& list, TextLayoutScratch& scratch, std::vector<GlyphQuad>& glyphs,
                  int width, int height, float dpi);

 private:
  struct Line {
    LogLevel level;
    std::string text;
  };
  bool Shown(LogLevel l) const;
  mutable std::mutex mutex_;
  std::vector<Line> lines_;  // ring
  size_t head_ = 0;          // next write when full
  size_t counts_[3] = {};
};

}  // namespace engine
