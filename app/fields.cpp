// The field listing of `gloam fields`.
#include "app/fields.h"

#include <algorithm>
#include <cstdio>

#include "content/record_names.h"
#include "content/schema.h"

namespace gloam {

// Prints schemas as text for the command line. ListFields gathers pairs of name and schema, either
// everything registered or just the names asked for, and prints each one's fields through
// DescribeField. That puts a field on one line and leaves out the parts that are empty.
std::string DescribeField(const engine::FieldDesc& f) {
  std::string s = f.name + ": " + f.typeName;
  if (const std::string bracket = engine::UnitAndLimits(f); !bracket.empty()) s += " [" + bracket + "]";
  std::string notes = f.readOnly ? "state" : "";
  // One side must be a std::string, as two literals cannot be added. A read-only required field
  // ends up with "state, required".
  if (f.required) notes += (notes.empty() ? "" : ", ") + std::string("required");
  if (!notes.empty()) s += " (" + notes + ")";
  if (!f.doc.empty()) s += " - " + f.doc;
  return s;
}

int ListFields(const std::vector<std::string>& names) {
  // Component kinds and the named records (scene sections), each with its schema.
  std::vector<std::pair<std::string, const engine::SchemaData*>> listed;
  int status = 0;
  if (names.empty()) {
    for (const engine::ComponentKind* k : engine::Kinds::All()) listed.emplace_back(k->name, &engine::SchemaOf(*k));
    // Sorted before the records are added, so kinds come first by name and records follow in their
    // own order.
    std::sort(listed.begin(), listed.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (const std::string& r : engine::RecordNames()) listed.emplace_back(r, engine::FindNamedRecord(r));
  }
  // A name is tried as a kind first, then as a record. An unknown one sets the status to 1, but
  // the others are still printed.
  for (const std::string& n : names) {
    if (const engine::ComponentKind* k = engine::Kinds::Find(n)) listed.emplace_back(n, &engine::SchemaOf(*k));
    else if (const engine::SchemaData* r = engine::FindNamedRecord(n)) listed.emplace_back(n, r);
    else std::fprintf(stderr, "gloam: no component kind or record '%s'\n", n.c_str()), status = 1;
  }
  for (const auto& [name, schema] : listed) {
    std::printf("%s\n", name.c_str());
    for (const engine::FieldDesc& f : schema->fields) std::printf("  %s\n", DescribeField(f).c_str());
  }
  return status;
}

}  // namespace gloam
