// The engine log: three levels, any number of sinks (terminal, in-game console, tests).
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);

// A sink receives every message exactly as written (mark-up included).
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(LogLevel level, std::string_view message) = 0;
};

class Log {
 public:
  static void Info(std::string_view message);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);
  static void Write(LogLevel level, std::string_view message);

  // Sinks are not owned; remove a sink before destroying it.
  static void AddSink(LogSink* sink);
  static void RemoveSink(LogSink* sink);
  // Turns the terminal sink (installed by default, to stderr) on or off.
  static void SetTerminalEnabled(bool enabled);
};

// `text` with its control bytes (ESC, BEL, CR, ...) written as \xNN, for messages that quote
// content or arguments: such bytes would otherwise drive the terminal. Bytes of UTF-8 stay.
std::string Printable(std::string_view text, bool keepNewlines = false);

// Renders `<color=#RRGGBB>...</color>` as 24-bit terminal colour; a broken or unknown tag is
// kept as plain text.
std::string MarkupToAnsi(std::string_view text);
// Removes well-formed colour tags, leaving the text.
std::string StripMarkup(std::string_view text);

// Keeps every message; installs itself on construction and removes itself on destruction.
class CaptureSink : public LogSink {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  CaptureSink();
  ~CaptureSink() override;
  void Write(LogLevel level, std::string_view message) override;
  bool Contains(std::string_view text) const;          // any line equal to text
  bool ContainsSubstring(std::string_view text) const;  // any line containing text
  int Count(std::string_view text) const;               // lines equal to text
  void Clear() { lines.clear(); }
  std::vector<Line> lines;
};

}  // namespace engine
