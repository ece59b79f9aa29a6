// The light toolkit's message channel: filters messages by level and wraps them in colour
// mark-up before they reach the engine log.
#pragma once
#include <string>

#include "content/schema.h"
#include "core/log.h"
#include "core/math.h"

namespace Quorvel {

// Console settings; the light manager carries one as `ConsoleDesign`.
struct LightConsoleVariables {
  std::string prefixText;
  engine::Color prefixColor{1, 1, 1, 1};
  engine::Color textColor{1, 1, 1, 1};
  bool showPrefix = false;
  bool showLog = false;
  bool showWarning = false;
  bool showError = false;

  // Derived by SetColorsToString; colour edits show only after it runs again.
  std::string prefixClrStr;
  std::string textClrStr;

  // Fills the two opening tags "<color=#RRGGBB>" from the colours (alpha is not written).
  void SetColorsToString();

  static void Describe(engine::Schema<LightConsoleVariables>& s);
};

// "RRGGBB", upper case: each channel clamped to 0..1, times 255, rounded to nearest.
std::string ColorToHex(const engine::Color& c);

// Type-level and never instantiated. `variables` points at the installed record (normally a
// manager's `ConsoleDesign`); with none installed every send passes nothing.
class QuorvelConsole {
 public:
  QuorvelConsole() = delete;

  static LightConsoleVariables* variables;

  // Installs `var` (null uninstalls). The record is not copied: later edits to it take effect.
  static void SetupConsole(LightConsoleVariables* var);
  // A record's owner is going away: if it is the installed one, the console keeps a copy of it,
  // so the settings outlive the owner's scene and the pointer never dangles.
  static void Release(const LightConsoleVariables* var);

  // Whether a message of `level` would reach the log; lets callers skip building the text.
  static bool Passes(engine::LogLevel level);

  static void SendMessage(const std::string& message);
  static void SendWarning(const std::string& message);
  static void SendError(const std::string& message);

 private:
  // prefix span (when shown) + text colour + message + "</color>".
  static std::string EditString(const std::string& originalMessage);
};

}  // namespace Quorvel
