// Log dispatch to sinks, the terminal sink and the colour mark-up renderer.
#include "core/log.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {

// The outputs are set only once all six digits have passed. "ff8000" gives 255, 128, 0.
bool ParseHex6(std::string_view s, int& r, int& g, int& b) {
  if (s.size() != 6) return false;
  int v[6];
  for (int i = 0; i < 6; ++i) {
    char c = s[i];
    if (c >= '0' && c <= '9') v[i] = c - '0';
    else if (c >= 'a' && c <= 'f') v[i] = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v[i] = c - 'A' + 10;
    else return false;
  }
  r = v[0] * 16 + v[1], g = v[2] * 16 + v[3], b = v[4] * 16 + v[5];
  return true;
}

// Walks well-formed <color=#RRGGBB>...</color> pairs; calls open(rgb), close(), text(span).
template <class Open, class Close, class Text>
void WalkMarkup(std::string_view s, Open open, Close close, Text text) {
  static constexpr std::string_view kOpen = "<color=#";
  static constexpr std::string_view kClose = "</color>";
  int depth = 0;
  // `plain` marks where the text not yet handed out begins. "a<color=#ff0000>b</color>" gives
  // text("a"), open(255, 0, 0), text("b"), close() and a last, empty text.
  size_t i = 0, plain = 0;
  while (i < s.size()) {
    // The 7 covers six digits and the '>'. The length test must come before the index, which could
    // otherwise run past the end.
    if (s.compare(i, kOpen.size(), kOpen) == 0 && i + kOpen.size() + 7 <= s.size() &&
        s[i + kOpen.size() + 6] == '>') {
      int r, g, b;
      if (ParseHex6(s.substr(i + kOpen.size(), 6), r, g, b)) {
        text(s.substr(plain, i - plain));
        open(r, g, b);
        ++depth;
        i += kOpen.size() + 7;
        plain = i;
        continue;
      }
    }
    // A closing tag with nothing open fails this test and stays in the text, so close() never
    // outnumbers open().
    if (depth > 0 && s.compare(i, kClose.size(), kClose) == 0) {
      text(s.substr(plain, i - plain));
      close();
      --depth;
      i += kClose.size();
      plain = i;
      continue;
    }
    // A broken tag also lands here and is stepped over one character at a time, which leaves it in
    // the plain span.
    ++i;
  }
  text(s.substr(plain));
}

class TerminalSink : public LogSink {
 public:
  void Write(LogLevel level, std::string_view message) override {
    const bool tty = isatty(fileno(stderr));
    std::string out;
    if (tty) {
      const char* prefix = level == LogLevel::Error ? "\x1b[1;31m" : level == LogLevel::Warning ? "\x1b[33m" : "";
      out += prefix;
      // Control bytes are escaped before the mark-up is rendered. The other way round, Printable
      // would also escape the ESC bytes that MarkupToAnsi adds.
      out += MarkupToAnsi(Printable(message, true));
      out += "\x1b[0m";
    } else {
      // Away from a terminal the colour tags stay in the line as written.
      out = Printable(message, true);
    }
    const char* tag = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    // One write per line, after whatever standard output still holds: with both streams sent to
    // one file the lines stay whole and in the order they were made.
    std::string line = tag;
    line += out;
    line += '\n';
    std::fflush(stdout);
    std::fwrite(line.data(), 1, line.size(), stderr);
  }
};

// `mutex` guards the sink list and the terminal switch.
struct LogState {
  std::mutex mutex;
  std::vector<LogSink*> sinks;
  TerminalSink terminal;
  bool terminalEnabled = true;
};
// Built on first use, so code that logs during static initialisation finds it ready.
LogState& State() {
  static LogState s;
  return s;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

void Log::Info(std::string_view m) { Write(LogLevel::Info, m); }
void Log::Warning(std::string_view m) { Write(LogLevel::Warning, m); }
void Log::Error(std::string_view m) { Write(LogLevel::Error, m); }

void Log::Write(LogLevel level, std::string_view message) {
  auto& s = State();
  std::vector<LogSink*> sinks;
  {
    std::lock_guard lock(s.mutex);
    // The list is copied so that sinks run with the mutex released; a sink that logs or changes
    // the list from its own Write would otherwise lock it twice.
    sinks = s.sinks;
    if (s.terminalEnabled) sinks.insert(sinks.begin(), &s.terminal);
  }
  for (auto* sink : sinks) sink->Write(level, message);
}

void Log::AddSink(LogSink* sink) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  // Nothing looks for duplicates: a sink added twice gets each message twice, and one RemoveSink
  // drops both entries.
  s.sinks.push_back(sink);
}
void Log::RemoveSink(LogSink* sink) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  std::erase(s.sinks, sink);
}
void Log::SetTerminalEnabled(bool enabled) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.terminalEnabled = enabled;
}

std::string Printable(std::string_view text, bool keepNewlines) {
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) {
    // As unsigned, UTF-8 bytes from 0x80 up pass the test below; a signed char would make them
    // negative.
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 0x20 && c != 0x7f) || c == '\t' || (c == '\n' && keepNewlines)) {
      out += ch;
    } else {
      // Room for four characters and the closing zero: ESC becomes \x1b.
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return out;
}

std::string MarkupToAnsi(std::string_view text) {
  std::string out;
  // Holds the escape of each open colour, so closing an inner tag brings back the outer one: blue
  // inside red returns to red, and closing red returns to the terminal's default.
  std::vector<std::string> stack;
  WalkMarkup(
      text,
      [&](int r, int g, int b) {
        stack.push_back("\x1b[38;2;" + std::to_string(r) + ";" + std::to_string(g) + ";" + std::to_string(b) + "m");
        out += stack.back();
      },
      [&] {
        // Never empty here, as WalkMarkup closes only what it has opened.
        stack.pop_back();
        out += stack.empty() ? "\x1b[39m" : stack.back();
      },
      [&](std::string_view t) { out += t; });
  // Tags left open at the end get no close(), so the colour is reset here.
  if (!stack.empty()) out += "\x1b[39m";
  return out;
}

std::string StripMarkup(std::string_view text) {
  std::string out;
  WalkMarkup(text, [](int, int, int) {}, [] {}, [&](std::string_view t) { out += t; });
  return out;
}

CaptureSink::CaptureSink() { Log::AddSink(this); }
CaptureSink::~CaptureSink() { Log::RemoveSink(this); }
// The text is copied because a view may not outlive the call.
void CaptureSink::Write(LogLevel level, std::string_view message) { lines.push_back({level, std::string(message)}); }
bool CaptureSink::Contains(std::string_view text) const { return Count(text) > 0; }
bool CaptureSink::ContainsSubstring(std::string_view text) const {
  return std::any_of(lines.begin(), lines.end(), [&](auto& l) { return l.text.find(text) != std::string::npos; });
}
int CaptureSink::Count(std::string_view text) const {
  // Lines are compared as logged, colour tags included.
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](auto& l) { return l.text == text; }));
}

}  // namespace engine
