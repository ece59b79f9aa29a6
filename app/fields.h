// `gloam fields [KIND...]`: every component kind's schema fields with their types, units and
// limits, as the loader enforces them.
#pragma once
#include <string>
#include <vector>

#include "content/schema.h"

namespace gloam {

// Prints the kinds named (all kinds, by name, when none are); 1 when a name is no kind.
int ListFields(const std::vector<std::string>& kinds);

// One field as the listing shows it: "name: type [unit, limits] (state, required)".
std::string DescribeField(const engine::FieldDesc& field);

}  // namespace gloam
