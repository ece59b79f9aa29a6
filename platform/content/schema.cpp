// Schema construction per kind (cached) and the generic field reader.
#include "content/schema.h"

#include "content/record_names.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <typeindex>

namespace engine {

// Builds and caches the schemas of component kinds and record types, and uses them to read, check
// and describe content values. ReadFields walks a map, hands each value to its field's reader,
// tests its limits at once and runs the cross-field checks after the last key. CheckRequiredFields
// is a separate pass that looks for what was left out and descends into nested records through
// checkNested. Both passes extend the dotted path in `ctx.field` and put it back before returning.
// One mutex guards both schema caches; the table of named records has its own.
const FieldDesc* SchemaData::FindField(std::string_view name) const {
  for (auto& f : fields)
    if (f.name == name) return &f;
  return nullptr;
}
const OpDesc* SchemaData::FindOp(std::string_view name) const {
  for (auto& o : ops)
    if (o.name == name) return &o;
  return nullptr;
}

namespace {
std::mutex g_schemaMutex;
}

const SchemaData& SchemaOf(const ComponentKind& kind) {
  static std::map<const ComponentKind*, std::unique_ptr<SchemaData>> cache;
  std::lock_guard lock(g_schemaMutex);
  auto& slot = cache[&kind];
  if (!slot) {
    slot = std::make_unique<SchemaData>();
    // Runs with the mutex held, and std::mutex is not recursive, so a kind's describe must not ask
    // for a schema itself.
    if (kind.describe) kind.describe(*slot);
  }
  return *slot;
}

const SchemaData& RecordSchema(const std::type_info& type, void (*describe)(SchemaData&)) {
  static std::map<std::type_index, std::unique_ptr<SchemaData>> cache;
  std::unique_lock lock(g_schemaMutex);
  auto& slot = cache[std::type_index(type)];
  if (!slot) {
    auto d = std::make_unique<SchemaData>();
    lock.unlock();  // describe may ask for nested record schemas
    describe(*d);
    lock.lock();
    // Another thread may have stored this schema while the lock was released. The first one stored
    // stays and the later build is dropped, so references already handed out remain valid.
    auto& again = cache[std::type_index(type)];
    if (!again) again = std::move(d);
    return *again;
  }
  return *slot;
}

namespace {
std::string Num(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}
}  // namespace

namespace {
// Why `v` is outside the field's limits, or empty when it is within them.
std::string LimitBreach(const FieldDesc& f, double v) {
  // A float field given 0.01 holds slightly less than the double 0.01, so the limit is rounded to
  // float too and the two compare equal.
  const auto stored = [&](double limit) { return f.singlePrecision ? double(float(limit)) : limit; };
  const std::string orZero = f.zeroAllowed ? " (or 0)" : "";
  // NaN makes every ordered comparison false, so the inclusive minimum and the maximum below would
  // let it through.
  if (std::isnan(v)) return "NaN is not a number within the field's limits";
  // With a minimum of 0.01, 0 passes here while 0.005 goes on and gets "0.005 is below the minimum
  // 0.01 (or 0)".
  if (f.zeroAllowed && v == 0) return {};
  if (f.min && f.minExclusive && !(v > stored(*f.min)))
    return f.name + " must be greater than " + Num(*f.min) + ", got " + Num(v);
  if (f.min && !f.minExclusive && v < stored(*f.min)) return Num(v) + " is below the minimum " + Num(*f.min) + orZero;
  if (f.max && v > stored(*f.max)) return Num(v) + " is above the maximum " + Num(*f.max);
  return {};
}
}  // namespace

void CheckLimits(const FieldDesc& f, const void* obj, const Node& n, LoadContext& ctx) {
  if ((!f.min && !f.max) || !f.numbers) return;
  std::vector<double> values;
  f.numbers(obj, values);
  // The numbers come from the object, as stored. The i-th one is matched to the i-th list element
  // so the error points at it; otherwise the whole node is blamed.
  for (size_t i = 0; i < values.size(); ++i)
    if (const std::string why = LimitBreach(f, values[i]); !why.empty())
      ctx.Error(n.IsSequence() && i < n.size() ? n[i] : n, why);
}

std::string FirstOutOfLimits(const SchemaData& schema, const void* obj) {
  std::vector<double> values;
  for (const FieldDesc& f : schema.fields) {
    if ((!f.min && !f.max) || !f.numbers) continue;
    values.clear();
    f.numbers(obj, values);
    for (double v : values)
      if (const std::string why = LimitBreach(f, v); !why.empty()) return f.name + ": " + why;
  }
  return {};
}

// For unit "s", positive() and a maximum of 5, the limits start as "> 0", become "> 0, <= 5", and
// the result is "s, > 0, <= 5". The lo..hi form is kept for inclusive minimums.
std::string UnitAndLimits(const FieldDesc& f) {
  std::string limits = f.min ? (f.minExclusive ? "> " : ">= ") + Num(*f.min) : "";
  if (f.min && f.max && !f.minExclusive) limits = Num(*f.min) + ".." + Num(*f.max);
  else if (f.max) limits += (limits.empty() ? "" : ", ") + ("<= " + Num(*f.max));
  if (f.zeroAllowed && !limits.empty()) limits = "0 or " + limits;
  if (f.unit.empty() || limits.empty()) return f.unit + limits;
  return f.unit + ", " + limits;
}

void ReadFields(const SchemaData& schema, void* obj, const Node& map, LoadContext& ctx, const char* what) {
  const std::string savedField = ctx.field;
  const SourceMark at = MarkOf(map);
  if (schema.place) schema.place(obj, at);
  std::vector<std::string> seen;
  for (auto it = map.begin(); it != map.end(); ++it) {
    const std::string key = it->first.Scalar();
    // A second value would also leave the first one's pending references aimed at storage it
    // replaced.
    if (std::find(seen.begin(), seen.end(), key) != seen.end()) {
      // The previous key left its own path in `ctx.field`; without this reset the error would be
      // shown under that field.
      ctx.field = savedField;
      ctx.Error(it->first, "field '" + key + "' given twice");
      continue;
    }
    seen.push_back(key);
    const FieldDesc* f = schema.FindField(key);
    if (!f) {
      ctx.field = savedField;
      std::string names;
      for (auto& x : schema.fields) names += (names.empty() ? "" : ", ") + x.name;
      ctx.Error(it->first, "unknown field '" + key + "'" + (names.empty() ? "" : " (fields: " + names + ")"));
      continue;
    }
    if (f->readOnly) {
      ctx.field = savedField;
      ctx.Error(it->first, "field '" + key + "' is run-time state and cannot be set");
      continue;
    }
    // Inside a record read as "waves", key "time" becomes "waves.time"; a nested record's
    // ReadFields takes this path as its own prefix.
    ctx.field = savedField.empty() ? key : savedField + "." + key;
    f->read(obj, it->second, ctx);
    CheckLimits(*f, obj, it->second, ctx);
  }
  // Restored before the checks, so their errors carry the record's path and not that of the last
  // key. The checks run even when fields above had errors, so they must cope with values that were
  // never read.
  ctx.field = savedField;
  for (auto& check : schema.checks) check(obj, at, ctx);
}

// Unknown keys are passed over silently here; ReadFields is where they are reported.
void PrefetchFields(const SchemaData& schema, const Node& map, LoadContext& ctx) {
  for (auto it = map.begin(); it != map.end(); ++it)
    if (const FieldDesc* f = schema.FindField(it->first.Scalar())) f->prefetch(it->second, ctx);
}

void CheckRequiredFields(const SchemaData& schema, const void* obj, const Node& map, LoadContext& ctx,
                         const Node& at) {
  // Most kinds have nothing to check: no walk at all. Aliases can repeat one component's map a
  // few hundred thousand times, so each check costs its own fields, never fields x keys.
  bool any = false;
  for (auto& f : schema.fields) any = any || (!f.readOnly && (f.required || f.mustBeGiven || f.checkNested));
  if (!any) return;
  // What was given, from one walk of the map (a lookup per field walks it once per field).
  std::vector<Node> given(schema.fields.size());
  std::vector<char> seen(schema.fields.size(), 0);
  if (map.IsMap())
    for (auto it = map.begin(); it != map.end(); ++it)
      if (const FieldDesc* f = schema.FindField(it->first.Scalar())) {
        // FindField returns a pointer into `schema.fields`, so the difference from the start of
        // the vector is the field's index.
        const size_t i = size_t(f - schema.fields.data());
        if (!seen[i]) given[i] = it->second, seen[i] = 1;  // a repeated key is an error already
      }
  const std::string saved = ctx.field;
  for (size_t i = 0; i < schema.fields.size(); ++i) {
    const FieldDesc& f = schema.fields[i];
    if (f.readOnly) continue;
    // Entries start as null nodes, so a key left out and a key written as null both count as not
    // given.
    const bool isGiven = !given[i].IsNull();
    // A required reference already present in the object passes although the content omits it.
    // `mustBeGiven` looks only at what was written, so a default value does not satisfy it.
    const bool missingRef = f.required && !isGiven && !f.present(obj);
    const bool notGiven = f.mustBeGiven && !isGiven;
    const bool nested = isGiven && f.checkNested;
    if (!missingRef && !notGiven && !nested) continue;
    ctx.field = saved.empty() ? f.name : saved + "." + f.name;
    // A reference that was given but did not resolve has had its own error already.
    if (missingRef) ctx.Error(at, "required reference is not set");
    if (notGiven) ctx.Error(at, "'" + f.name + "' must be given");
    if (nested) f.checkNested(obj, given[i], ctx);
  }
  ctx.field = saved;
}

void FieldCodec<OpArg>::Read(const Node& n, OpArg& v, LoadContext& ctx) {
  // Cleared first, so null and each error path leave the argument empty, not holding its earlier
  // value.
  v = {};
  if (n.IsNull()) return;
  const char* expected = "expected an argument: true/false, a number, text or [x, y]";
  if (n.IsSequence()) {
    if (n.size() != 2) return ctx.Error(n, expected);
    Vec2 xy;
    // The Vec2 reader reports into a throwaway context, so a bad pair yields the one message about
    // arguments in place of the reader's own.
    LoadContext quiet;
    FieldCodec<Vec2>::Read(n, xy, quiet);
    if (quiet.failed()) return ctx.Error(n, expected);
    return void(v = xy);
  }
  if (!n.IsScalar()) return ctx.Error(n, expected);
  const std::string& s = n.Scalar();
  if (n.Tag() == "!") return void(v = s);  // quoted: always text
  if (s == "true" || s == "false") return void(v = s == "true");
  int i = 0;
  float f = 0;
  // The order picks the type: what ParseInteger accepts is an int, ParseNumber gets the rest, and
  // what both refuse is kept as text without an error.
  if (ParseInteger(s, i)) v = i;
  else if (ParseNumber(s, f)) v = f;
  else v = s;
}

// Written so that it reads back as the same kind: a float keeps its point, text that looks like
// a number is quoted.
FieldValue FieldCodec<OpArg>::Value(const OpArg& v) {
  if (auto* b = std::get_if<bool>(&v)) return FieldValue::Bool(*b);
  if (auto* i = std::get_if<int>(&v)) return FieldValue::Int(*i);
  if (auto* f = std::get_if<float>(&v)) {
    FieldValue x = FieldValue::Float(*f);
    x.decimal = true;
    return x;
  }
  if (auto* s = std::get_if<std::string>(&v)) return FieldValue::Text(*s);
  if (auto* xy = std::get_if<Vec2>(&v)) return FieldCodec<Vec2>::Value(*xy);
  return FieldValue::Null();
}

namespace {
// Holds functions, not schemas, so naming a record does not build its schema. `std::less<>` allows
// lookup by string_view, and the map's order is what sorts RecordNames.
struct NamedRecords {
  std::mutex mutex;
  std::map<std::string, const SchemaData& (*)(), std::less<>> byName;
};
NamedRecords& Named() {
  // Created on first use, so a record can be named even from another source's static initialiser.
  static NamedRecords named;
  return named;
}
}  // namespace

void NameRecordSchema(std::string name, const SchemaData& (*schema)()) {
  std::lock_guard lock(Named().mutex);
  // emplace keeps the first entry, so naming a record again under the same name changes nothing.
  Named().byName.emplace(std::move(name), schema);
}

const SchemaData* FindNamedRecord(std::string_view name) {
  const SchemaData& (*schema)() = nullptr;
  {
    std::lock_guard lock(Named().mutex);
    auto it = Named().byName.find(name);
    if (it == Named().byName.end()) return nullptr;
    schema = it->second;
  }
  return &schema();  // outside the lock: building a schema may name nested records
}

std::vector<std::string> RecordNames() {
  std::lock_guard lock(Named().mutex);
  std::vector<std::string> out;
  for (auto& [name, schema] : Named().byName) out.push_back(name);
  return out;
}

}  // namespace engine
