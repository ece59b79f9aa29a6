// Field values: their one-line text, their YAML and their comparison.
#include "content/field_value.h"

#include <yaml-cpp/yaml.h>

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "content/node.h"
#include "core/number_text.h"

namespace engine {

// Builds field values, prints them and compares them. The factories and ValueOfNode set the kind
// and the one member that goes with it, and the later functions switch on that kind, recursing
// into lists and maps. NumberText supplies the digits for both the one-line text and the YAML, so
// the two spell numbers alike. The plain flag, set when an unquoted scalar is read, decides
// whether text may be written unquoted and whether it may count as a number or as none.
FieldValue::FieldValue() = default;

FieldValue FieldValue::Bool(bool b) {
  FieldValue v;
  v.kind = Kind::Bool, v.flag = b;
  return v;
}
FieldValue FieldValue::Int(long long i) {
  FieldValue v;
  v.kind = Kind::Int, v.whole = i;
  return v;
}
FieldValue FieldValue::Float(float f) {
  FieldValue v;
  // The float is widened for storage, and single tells NumberText to narrow it again. Without
  // that, 0.1f would print with the digits of the double 0.10000000149011612 instead of as 0.1.
  v.kind = Kind::Number, v.number = f, v.single = true;
  return v;
}
FieldValue FieldValue::Double(double d) {
  FieldValue v;
  v.kind = Kind::Number, v.number = d;
  return v;
}
FieldValue FieldValue::Text(std::string s) {
  FieldValue v;
  v.kind = Kind::Text, v.text = std::move(s);
  return v;
}
FieldValue FieldValue::List() {
  FieldValue v;
  v.kind = Kind::List;
  return v;
}
FieldValue FieldValue::Map() {
  FieldValue v;
  v.kind = Kind::Map;
  return v;
}
FieldValue FieldValue::Floats(std::initializer_list<float> xs) {
  FieldValue v = List();
  for (float x : xs) v.Add(Float(x));
  return v;
}

// Scans in order and returns the first match, since Set appends without checking for an existing
// key. The pointer lasts only until entries changes.
const FieldValue* FieldValue::Find(std::string_view key) const {
  for (auto& [k, v] : entries)
    if (k == key) return &v;
  return nullptr;
}

FieldValue ValueOfNode(const Node& n) {
  if (n.IsScalar()) {
    FieldValue v = FieldValue::Text(n.Scalar());
    // YAML gives a quoted scalar the tag "!", so a quoted "12" stays text while a bare 12 may
    // later compare as a number.
    v.plain = n.Tag() != "!";
    return v;
  }
  if (n.IsSequence()) {
    FieldValue v = FieldValue::List();
    for (size_t i = 0; i < n.size(); ++i) v.Add(ValueOfNode(n[i]));
    return v;
  }
  if (n.IsMap()) {
    FieldValue v = FieldValue::Map();
    // A key that is itself a list or map has no single text, so it is stored as "?".
    for (const auto& e : n) v.Set(e.first.IsScalar() ? e.first.Scalar() : std::string("?"), ValueOfNode(e.second));
    return v;
  }
  return FieldValue::Null();
}

std::string NumberText(const FieldValue& v) {
  if (v.kind == FieldValue::Kind::Int) return std::to_string(v.whole);
  // NaN and the infinities have their own YAML spellings and must leave before the decimal step,
  // which would add ".0" to text without a point or an e.
  if (std::isnan(v.number)) return ".nan";
  if (std::isinf(v.number)) return v.number > 0 ? ".inf" : "-.inf";
  std::string s = v.single ? FloatToText(static_cast<float>(v.number)) : DoubleToText(v.number);
  // With decimal set, 3 becomes "3.0", while 2.5 or a text with an exponent stays as it is.
  if (v.decimal && s.find_first_of(".e") == std::string::npos) s += ".0";
  return s;
}

namespace {

// Text a YAML reader would take for something other than text.
bool LooksLikeOther(const std::string& s) {
  if (s.empty() || s == "~" || s == "null" || s == "Null" || s == "NULL" || s == "true" || s == "false" ||
      s == "True" || s == "False" || s == "TRUE" || s == "FALSE" || s == "none")
    return true;
  char* end = nullptr;
  // The text is a number only if strtod consumes all of it: "1e3" is one, "12px" stops at the p
  // and is not. Empty text has already returned above, as it would pass this test too.
  std::strtod(s.c_str(), &end);
  return end && *end == 0;
}

void Text(std::string& out, const FieldValue& v) {
  switch (v.kind) {
    case FieldValue::Kind::Null: out += "none"; break;
    case FieldValue::Kind::Bool: out += v.flag ? "true" : "false"; break;
    case FieldValue::Kind::Int:
    case FieldValue::Kind::Number: out += NumberText(v); break;
    case FieldValue::Kind::Text: out += v.text; break;
    case FieldValue::Kind::List:
      out += '[';
      for (size_t i = 0; i < v.items.size(); ++i) out += i ? ", " : "", Text(out, v.items[i]);
      out += ']';
      break;
    case FieldValue::Kind::Map:
      out += '{';
      for (size_t i = 0; i < v.entries.size(); ++i)
        out += i ? ", " : "", out += v.entries[i].first, out += ": ", Text(out, v.entries[i].second);
      out += '}';
      break;
  }
}

// A plain number in a text or a number, for comparisons with what a script wrote.
bool NumberOf(const FieldValue& v, double& x) {
  // The comma stores x first and then returns true. When the result is false, x may still have
  // been overwritten, so callers must check the result before using it.
  if (v.IsNumber()) return x = v.AsNumber(), true;
  if (v.kind != FieldValue::Kind::Text || !v.plain || v.text.empty()) return false;
  char* end = nullptr;
  x = std::strtod(v.text.c_str(), &end);
  return end && *end == 0;
}

bool IsNone(const FieldValue& v) {
  return v.kind == FieldValue::Kind::Null ||
         (v.kind == FieldValue::Kind::Text && v.plain && (v.text == "none" || v.text == "~" || v.text == "null"));
}

}  // namespace

std::string FieldText(const FieldValue& v) {
  std::string s;
  Text(s, v);
  return s;
}

void EmitFieldValue(YAML::Emitter& out, const FieldValue& v) {
  switch (v.kind) {
    case FieldValue::Kind::Null: out << YAML::Null; break;
    case FieldValue::Kind::Bool: out << v.flag; break;
    case FieldValue::Kind::Int:
    case FieldValue::Kind::Number: out << NumberText(v); break;
    case FieldValue::Kind::Text:
      // Text "true" that is not plain gets quotes so that it reads back as text. Plain text "12"
      // goes out bare and keeps the meaning it had in content.
      if (!v.plain && LooksLikeOther(v.text)) out << YAML::DoubleQuoted << v.text;
      else out << v.text;
      break;
    case FieldValue::Kind::List:
      if (v.flow) out << YAML::Flow;
      out << YAML::BeginSeq;
      for (const FieldValue& x : v.items) EmitFieldValue(out, x);
      out << YAML::EndSeq;
      break;
    case FieldValue::Kind::Map:
      if (v.flow) out << YAML::Flow;
      out << YAML::BeginMap;
      for (const auto& [k, x] : v.entries) {
        out << YAML::Key << k << YAML::Value;
        EmitFieldValue(out, x);
      }
      out << YAML::EndMap;
      break;
  }
}

std::string FieldYaml(const FieldValue& v) {
  YAML::Emitter out;
  EmitFieldValue(out, v);
  // The emitter owns this buffer, and the returned string copies it before the emitter is
  // destroyed.
  return out.c_str();
}

bool SameValue(const FieldValue& a, const FieldValue& b, double tolerance) {
  // Settled first, so a null equals a bare none, ~ or null but not a quoted "none", nor empty
  // text.
  if (IsNone(a) || IsNone(b)) return IsNone(a) && IsNone(b);
  double x = 0, y = 0;
  // At least one side must be a real number. Int 1 equals the plain text "1.0", but two plain
  // texts "1" and "1.0" go on to be compared as text and differ.
  if ((a.IsNumber() || b.IsNumber()) && NumberOf(a, x) && NumberOf(b, y)) return std::fabs(x - y) <= tolerance;
  auto textOf = [](const FieldValue& v) -> std::string {
    if (v.kind == FieldValue::Kind::Bool) return v.flag ? "true" : "false";
    return v.text;
  };
  const bool scalarA = a.kind == FieldValue::Kind::Bool || a.kind == FieldValue::Kind::Text;
  const bool scalarB = b.kind == FieldValue::Kind::Bool || b.kind == FieldValue::Kind::Text;
  // A bool compares by its spelling, so true equals the text "true", quoted or not, but not
  // "True".
  if (scalarA && scalarB) return textOf(a) == textOf(b);
  if (a.kind != b.kind) return false;
  if (a.kind == FieldValue::Kind::List) {
    if (a.items.size() != b.items.size()) return false;
    for (size_t i = 0; i < a.items.size(); ++i)
      if (!SameValue(a.items[i], b.items[i], tolerance)) return false;
    return true;
  }
  if (a.kind == FieldValue::Kind::Map) {
    if (a.entries.size() != b.entries.size()) return false;
    // Looks up each key of b in a, so order doesn't matter: {x: 1, y: 2} equals {y: 2, x: 1}. The
    // tolerance carries down to nested numbers.
    for (const auto& [k, v] : b.entries) {
      const FieldValue* mine = a.Find(k);
      if (!mine || !SameValue(*mine, v, tolerance)) return false;
    }
    return true;
  }
  return false;
}

}  // namespace engine
