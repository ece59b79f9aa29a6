// The light toolkit's console: level filtering and colour mark-up.
#include "lights/quorvel_console.h"

#include <cmath>

#include "core/log.h"

namespace Quorvel {

namespace {
// Holds the settings of a released record, so the console keeps working across scenes.
LightConsoleVariables& ReleasedCopy() {
  // Built on first use and kept until the program ends; each later release overwrites this one
  // record.
  static LightConsoleVariables copy;
  return copy;
}
}  // namespace

LightConsoleVariables* QuorvelConsole::variables = nullptr;

std::string ColorToHex(const engine::Color& c) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out(6, '0');
  for (int i = 0; i < 3; ++i) {
    float v = c[i];
    if (!(v >= 0)) v = 0;  // NaN reads as 0
    if (v > 1) v = 1;
    // Rounds halves up: 0.5 gives 127.5, then 128, written as "80".
    const int byte = static_cast<int>(std::lround(v * 255.0f));
    out[i * 2] = kDigits[(byte >> 4) & 0xF];
    out[i * 2 + 1] = kDigits[byte & 0xF];
  }
  return out;
}

// Caches the opening tags so that EditString only has to join strings. It must run after the
// colours are loaded or changed.
void LightConsoleVariables::SetColorsToString() {
  prefixClrStr = "<color=#" + ColorToHex(prefixColor) + ">";
  textClrStr = "<color=#" + ColorToHex(textColor) + ">";
}

// The two derived tag strings are left out because SetColorsToString rebuilds them from the
// colours.
void LightConsoleVariables::Describe(engine::Schema<LightConsoleVariables>& s) {
  s.field("prefixText", &LightConsoleVariables::prefixText).doc("text put in front of every message");
  s.field("prefixColor", &LightConsoleVariables::prefixColor).doc("colour of the prefix (0..1 per channel)");
  s.field("textColor", &LightConsoleVariables::textColor)
      .doc("colour of the message text (0..1 per channel)");
  s.field("showPrefix", &LightConsoleVariables::showPrefix).doc("put the prefix in front");
  s.field("showLog", &LightConsoleVariables::showLog).doc("pass information messages");
  s.field("showWarning", &LightConsoleVariables::showWarning).doc("pass warnings");
  s.field("showError", &LightConsoleVariables::showError).doc("pass errors");
}

// Only the pointer is kept, so the record must stay alive until it is released or another one is
// installed.
void QuorvelConsole::SetupConsole(LightConsoleVariables* var) { variables = var; }

void QuorvelConsole::Release(const LightConsoleVariables* var) {
  // Comparing addresses keeps an owner that was already replaced from displacing the newer record.
  if (!var || variables != var) return;
  LightConsoleVariables& copy = ReleasedCopy();
  // The derived tag strings are copied too, so the copy works without another SetColorsToString.
  // The pointer moves only after the copy is filled.
  copy = *var;
  variables = &copy;
}

std::string QuorvelConsole::EditString(const std::string& originalMessage) {
  // Gives `v` something to refer to when no record is installed; the three Send methods test for
  // that before calling here.
  static const LightConsoleVariables kNone;
  const LightConsoleVariables& v = variables ? *variables : kNone;
  std::string out;
  // The prefix span is closed before the text colour opens, so the two colours never nest.
  if (v.showPrefix) out = v.prefixClrStr + v.prefixText + "</color>";
  out += v.textClrStr;
  out += originalMessage;
  out += "</color>";
  return out;
}

bool QuorvelConsole::Passes(engine::LogLevel level) {
  if (!variables) return false;
  switch (level) {
    case engine::LogLevel::Info: return variables->showLog;
    case engine::LogLevel::Warning: return variables->showWarning;
    case engine::LogLevel::Error: return variables->showError;
  }
  return false;
}

void QuorvelConsole::SendMessage(const std::string& message) {
  // The flag is tested first, so a filtered message costs no string building.
  if (variables && variables->showLog) engine::Log::Info(EditString(message));
}

void QuorvelConsole::SendWarning(const std::string& message) {
  if (variables && variables->showWarning) engine::Log::Warning(EditString(message));
}

void QuorvelConsole::SendError(const std::string& message) {
  if (variables && variables->showError) engine::Log::Error(EditString(message));
}

}  // namespace Quorvel
