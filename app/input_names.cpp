// Key names: letters and digits by pattern, the rest from a table.
#include "app/input_names.h"

#include <utility>

namespace gloam {
using engine::Key;

// Turns a key name into a Key: a single letter of either case, Alpha0 to Alpha9, or an exact match
// in the table. The arithmetic needs the letters and the digits to be consecutive in Key, so "E"
// and "e" both give Key::A plus 4.
Key KeyFromName(std::string_view n) {
  if (n.size() == 1 && n[0] >= 'A' && n[0] <= 'Z') return static_cast<Key>(static_cast<int>(Key::A) + (n[0] - 'A'));
  if (n.size() == 1 && n[0] >= 'a' && n[0] <= 'z') return static_cast<Key>(static_cast<int>(Key::A) + (n[0] - 'a'));
  // The size test comes first so that n[5] exists; "Alpha10" is too long and ends as None.
  if (n.size() == 6 && n.substr(0, 5) == "Alpha" && n[5] >= '0' && n[5] <= '9')
    return static_cast<Key>(static_cast<int>(Key::Alpha0) + (n[5] - '0'));
  static const std::pair<const char*, Key> kNamed[] = {
      {"Escape", Key::Escape},         {"Return", Key::Return},       {"Space", Key::Space},
      {"Tab", Key::Tab},               {"Backspace", Key::Backspace}, {"BackQuote", Key::BackQuote},
      {"Delete", Key::Delete},         {"UpArrow", Key::UpArrow},     {"DownArrow", Key::DownArrow},
      {"LeftArrow", Key::LeftArrow},   {"RightArrow", Key::RightArrow}, {"LeftShift", Key::LeftShift},
      {"LeftControl", Key::LeftControl}, {"F1", Key::F1},
  };
  for (auto& [name, key] : kNamed)
    if (n == name) return key;
  return Key::None;
}

}  // namespace gloam
