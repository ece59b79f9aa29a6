// A field's value as data: null, a bool, a whole number, a number, text, a list or a map (in
// order). Dumps, playthrough expectations and the console take it from the field's codec, so
// nothing ever turns a field's printed text back into structure.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace YAML {
class Emitter;
}

namespace engine {

class Node;

struct FieldValue {
  enum class Kind { Null, Bool, Int, Number, Text, List, Map };
  Kind kind = Kind::Null;
  bool flag = false;         // Bool
  long long whole = 0;       // Int
  double number = 0;         // Number
  bool single = false;       // Number: a float (written with the digits a float needs)
  bool decimal = false;      // Number: always written with a point, so it reads back as a number with one
  bool plain = false;        // Text: written as it stands, even where a reader would take it for a number
  std::string text;          // Text
  std::vector<FieldValue> items;                             // List
  std::vector<std::pair<std::string, FieldValue>> entries;  // Map
  bool flow = true;  // List, Map: on one line

  // Out of line: clang asks whether the type is default-constructible while the map's pairs are
  // being laid out, before the class is complete, and fails the build.
  FieldValue();
  static FieldValue Null() { return {}; }
  static FieldValue Bool(bool b);
  static FieldValue Int(long long i);
  static FieldValue Float(float f);
  static FieldValue Double(double d);
  static FieldValue Text(std::string s);
  static FieldValue List();
  static FieldValue Map();
  static FieldValue Floats(std::initializer_list<float> xs);

  FieldValue& Add(FieldValue v) {
    items.push_back(std::move(v));
    return items.back();
  }
  FieldValue& Set(std::string key, FieldValue v) {
    entries.emplace_back(std::move(key), std::move(v));
    return entries.back().second;
  }
  const FieldValue* Find(std::string_view key) const;
  bool IsNumber() const { return kind == Kind::Int || kind == Kind::Number; }
  double AsNumber() const { return kind == Kind::Int ? static_cast<double>(whole) : number; }
};

// A content node as a value (scalars as they were written).
FieldValue ValueOfNode(const Node& n);
// The number as the shortest text that reads back to the same float / double.
std::string NumberText(const FieldValue& v);
// One line: "[1, 0.5, 0]", "{a: 1, b: text}", text as it is.
std::string FieldText(const FieldValue& v);
// Writes the value into a YAML emitter (text that would read as something else is quoted).
void EmitFieldValue(YAML::Emitter& out, const FieldValue& v);
// The value as YAML in flow form, one line.
std::string FieldYaml(const FieldValue& v);
// Equal within `tolerance` for numbers (plain text that is a number counts as one); null equals
// "none"; maps have the same keys with equal values, in any order.
bool SameValue(const FieldValue& a, const FieldValue& b, double tolerance);

}  // namespace engine
