// Records that `gloam fields` lists by name beside the component kinds: scene sections and the
// files that hold one thing, each registered by the facility that reads it.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "content/schema.h"

namespace engine {

// Lists the schema of R under `name` (its type's name: "NavMeshSettings"). Safe to call twice.
void NameRecordSchema(std::string name, const SchemaData& (*schema)());
template <ContentRecord R>
void NameRecord(std::string name) {
  NameRecordSchema(std::move(name), &RecordSchemaOf<R>);
}

// Null when no record has that name.
const SchemaData* FindNamedRecord(std::string_view name);
std::vector<std::string> RecordNames();  // sorted

}  // namespace engine
