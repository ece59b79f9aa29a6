// Key names as scripts and the monkey write them ("E", "Escape", "Alpha1", "UpArrow", ...).
#pragma once
#include <string_view>

#include "input/input.h"

namespace gloam {

// Key::None for a name that is not a key.
engine::Key KeyFromName(std::string_view name);

}  // namespace gloam
