// Colour mark-up for interface text: `<color=#RRGGBB>` (or #RRGGBBAA) ... `</color>`, nestable.
// A tag that is malformed, unknown or left unmatched is shown as plain text; nothing throws.
#pragma once
#include <string_view>
#include <vector>

#include "core/math.h"

namespace engine {

struct MarkupRun {
  std::string_view text;  // points into the parsed string
  Color color;
};

// Splits `text` into runs of visible text with their colours (`base` outside any tag; inside, the
// tag's colour with its alpha times base's). `out` is cleared first and keeps its capacity, so a
// steady caller allocates nothing.
void ParseMarkup(std::string_view text, const Color& base, std::vector<MarkupRun>& out);

// Reads "#RRGGBB" or "#RRGGBBAA" (case-insensitive). False, `out` untouched, otherwise.
bool ParseHexColor(std::string_view hex, Color& out);

}  // namespace engine
