// The field listing of `gloam fields`.
#include "app/fields.h"

#include <algorithm>
#include <cstdio>

#include "content/schema.h"

namespace gloam {
namespace {

// Prints component schemas as text: ListFields picks the kinds, DescribeField builds a line for
// each field, and Limits words its range.
std::string Number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// Limits of 0 and 1 give "0..1", but "> 0, <= 1" when the minimum is exclusive, since the short
// form would hide that.
std::string Limits(const engine::FieldDesc& f) {
  const std::string low = f.min ? (f.minExclusive ? "> " : ">= ") + Number(*f.min) : "";
  if (f.min && f.max && !f.minExclusive) return Number(*f.min) + ".." + Number(*f.max);
  if (f.max) return (low.empty() ? "" : low + ", ") + "<= " + Number(*f.max);
  return low;
}

}  // namespace

std::string DescribeField(const engine::FieldDesc& f) {
  std::string s = f.name + ": " + f.typeName;
  std::string bracket = f.unit;
  if (const std::string limits = Limits(f); !limits.empty()) bracket += (bracket.empty() ? "" : ", ") + limits;
  if (!bracket.empty()) s += " [" + bracket + "]";
  std::string notes = f.readOnly ? "state" : "";
  if (f.required) notes += (notes.empty() ? "" : ", ") + std::string("required");
  if (!notes.empty()) s += " (" + notes + ")";
  return s;
}

int ListFields(const std::vector<std::string>& names) {
  std::vector<const engine::ComponentKind*> kinds;
  int status = 0;
  if (names.empty()) {
    for (const engine::ComponentKind* k : engine::Kinds::All()) kinds.push_back(k);
    // The string_view makes this compare the text; two bare char pointers would compare addresses.
    std::sort(kinds.begin(), kinds.end(), [](auto* a, auto* b) { return std::string_view(a->name) < b->name; });
  }
  // Named kinds keep the order given. An unknown name sets the status to 1, yet the rest are still
  // listed.
  for (const std::string& n : names) {
    if (const engine::ComponentKind* k = engine::Kinds::Find(n)) kinds.push_back(k);
    else std::fprintf(stderr, "gloam: no component kind '%s'\n", n.c_str()), status = 1;
  }
  for (const engine::ComponentKind* k : kinds) {
    std::printf("%s\n", k->name);
    for (const engine::FieldDesc& f : engine::SchemaOf(*k).fields) std::printf("  %s\n", DescribeField(f).c_str());
  }
  return status;
}

}  // namespace gloam
