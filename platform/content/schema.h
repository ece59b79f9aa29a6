// Component schemas: each kind names its configurable fields and content-callable operations
// once, in `static void Describe(engine::Schema<T>&)`. The loader, the content checker and the
// console read them.
//   s.group("Health Settings");
//   s.field("maxHealth", &HealthBar::maxHealth);
//   s.field("healthSlider", &HealthBar::healthSlider).required();
//   s.op("TakeDamage", &HealthBar::TakeDamage);
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "content/codecs.h"
#include "core/object.h"

namespace engine {

// An argument given to an operation from content (`arg:`) or by the caller of an event.
using OpArg = std::variant<std::monostate, bool, int, float, std::string, Vec2>;

struct FieldDesc {
  std::string name;
  std::string group;
  std::string typeName;
  std::string doc;  // what the field does, one line; units and limits stand apart

  bool required = false;
  // Must be written in the content (a key's time): a default would hide the mistake.
  bool mustBeGiven = false;
  // Run-time state (health, charge, ...): shown by the console and dumps, never set by content.
  bool readOnly = false;
  // Marks a string field as a choice from a named list (the content checker warns about values
  // outside every declared list).
  std::string choiceList;
  std::function<void(void* obj, const Node&, LoadContext&)> read;
  std::function<void(const Node&, LoadContext&)> prefetch;  // loads assets only
  std::function<bool(const void* obj)> present;                   // for required references
  // Checks required fields inside the value (records, lists of records) against its node.
  std::function<void(const void* obj, const Node&, LoadContext&)> checkNested;
  std::function<FieldValue(const void* obj)> value;  // dumps, expectations, the console
  std::function<std::string(const void* obj)> show;  // the value on one line (FieldText)
  std::function<double(const void* obj)> number;                  // numeric fields only
  // Every number in the value: the field itself, or each element of a list of numbers.
  std::function<void(const void* obj, std::vector<double>& out)> numbers;
  // Limits the loader enforces on each of `numbers` (NaN is always outside). `min` is inclusive
  // unless `minExclusive` (a value that must be greater than it).
  std::optional<double> min, max;
  bool minExclusive = false;
  bool zeroAllowed = false;      // 0 passes too: "0 picks a value of its own" beside the limits
  bool singlePrecision = false;  // limits compare as floats, so .min(0.01) admits 0.01
  std::string unit;  // "s", "units/s", "degrees": shown beside the value
};

struct OpDesc {
  std::string name;
  int arity = 0;  // 0 or 1
  std::function<void(Component*, const OpArg&)> call;
};

struct SchemaData {
  std::vector<FieldDesc> fields;
  std::vector<OpDesc> ops;
  // Records: keeps where the map was written, and checks across fields once they are read.
  std::function<void(void* obj, const SourceMark& at)> place;
  std::vector<std::function<void(void* obj, const SourceMark& at, LoadContext&)>> checks;
  const FieldDesc* FindField(std::string_view name) const;
  const OpDesc* FindOp(std::string_view name) const;
};

// The schema of a component kind, built once on first use (inherited kinds included).
const SchemaData& SchemaOf(const ComponentKind& kind);

namespace detail {
template <class M>
struct IsNumber : std::bool_constant<std::is_arithmetic_v<M> && !std::is_same_v<M, bool>> {};
template <class M>
struct IsNumberList : std::false_type {};
template <class E>
struct IsNumberList<std::vector<E>> : IsNumber<E> {};
template <class A>
bool FromOpArg(const OpArg& in, A& out);
template <class M>
void CheckNested(const M& value, const Node& node, LoadContext& ctx);
// Whether a field of type M can hold records whose own fields need checking.
template <class M>
constexpr bool Nests();
}  // namespace detail

// Reports required fields of `schema` left unset in `obj` (given as `map`), then looks inside
// nested records. Errors name `prefix` + the field.
void CheckRequiredFields(const SchemaData& schema, const void* obj, const Node& map, LoadContext& ctx,
                         const Node& at);

template <class T>
class Schema {
 public:
  explicit Schema(SchemaData& d) : d_(d) {}

  Schema& group(std::string name) {
    group_ = std::move(name);
    return *this;
  }

  class FieldRef {
   public:
    explicit FieldRef(SchemaData& d, size_t i) : d_(d), i_(i) {}
    FieldRef& required() {
      d_.fields[i_].required = true;
      return *this;
    }
    FieldRef& mustBeGiven() {
      d_.fields[i_].mustBeGiven = true;
      return *this;
    }
    // One line on what the field does, shown by `gloam fields` and the console; the unit and
    // limits go to unit() / min() / max(), not into this text.
    FieldRef& doc(std::string t) {
      d_.fields[i_].doc = std::move(t);
      return *this;
    }
    FieldRef& choiceFrom(std::string list) {
      d_.fields[i_].choiceList = std::move(list);
      return *this;
    }
    // Inclusive bounds on a number or on each element of a list of numbers: content outside
    // them is an error at the value, not a division by zero or a dead query later.
    FieldRef& min(double v) {
      d_.fields[i_].min = v;
      d_.fields[i_].minExclusive = false;
      return *this;
    }
    FieldRef& max(double v) {
      d_.fields[i_].max = v;
      return *this;
    }
    // A number that must be greater than 0.
    FieldRef& positive() {
      d_.fields[i_].min = 0;
      d_.fields[i_].minExclusive = true;
      return *this;
    }
    // Besides the limits, 0 is accepted: for a setting where 0 means "work it out".
    FieldRef& orZero() {
      d_.fields[i_].zeroAllowed = true;
      return *this;
    }
    FieldRef& unit(std::string u) {
      d_.fields[i_].unit = std::move(u);
      return *this;
    }

   private:
    SchemaData& d_;
    size_t i_;
  };

  template <class M>
  FieldRef field(std::string name, M T::*member) {
    FieldDesc f;
    f.name = std::move(name);
    f.group = group_;
    f.typeName = FieldCodec<M>::TypeName();
    f.read = [member](void* obj, const Node& n, LoadContext& ctx) {
      FieldCodec<M>::Read(n, static_cast<T*>(obj)->*member, ctx);
    };
    f.prefetch = [](const Node& n, LoadContext& ctx) { FieldCodec<M>::Prefetch(n, ctx); };
    f.present = [member](const void* obj) {
      return FieldCodec<M>::Present(static_cast<const T*>(obj)->*member);
    };
    f.value = [member](const void* obj) { return FieldCodec<M>::Value(static_cast<const T*>(obj)->*member); };
    f.show = [member](const void* obj) { return FieldText(FieldCodec<M>::Value(static_cast<const T*>(obj)->*member)); };
    if constexpr (detail::Nests<M>())
      f.checkNested = [member](const void* obj, const Node& n, LoadContext& ctx) {
        detail::CheckNested<M>(static_cast<const T*>(obj)->*member, n, ctx);
      };
    if constexpr (std::is_arithmetic_v<M>)
      f.number = [member](const void* obj) { return double(static_cast<const T*>(obj)->*member); };
    if constexpr (detail::IsNumber<M>::value) {
      f.numbers = [member](const void* obj, std::vector<double>& out) {
        out.push_back(double(static_cast<const T*>(obj)->*member));
      };
      f.singlePrecision = std::is_same_v<M, float>;
    } else if constexpr (detail::IsNumberList<M>::value) {
      f.numbers = [member](const void* obj, std::vector<double>& out) {
        for (auto v : static_cast<const T*>(obj)->*member) out.push_back(double(v));
      };
      f.singlePrecision = std::is_same_v<typename M::value_type, float>;
    }
    d_.fields.push_back(std::move(f));
    return FieldRef(d_, d_.fields.size() - 1);
  }

  // Run-time state listed beside the configured fields so dumps, the console and playthrough
  // expectations can read it; content that tries to set it is an error.
  template <class M>
  FieldRef state(std::string name, M T::*member) {
    FieldRef r = field(std::move(name), member);
    d_.fields.back().readOnly = true;
    return r;
  }

  // Includes the fields and operations of base class B (call first in Describe).
  template <class B>
  Schema& inherit() {
    SchemaData base;
    Schema<B> sb(base);
    B::Describe(sb);
    for (auto& f : base.fields) {
      auto read = f.read;
      auto present = f.present;
      auto show = f.show;
      auto value = f.value;
      auto nested = f.checkNested;
      if (auto number = f.number)
        f.number = [number](const void* obj) { return number(static_cast<const B*>(static_cast<const T*>(obj))); };
      if (auto numbers = f.numbers)
        f.numbers = [numbers](const void* obj, std::vector<double>& out) {
          numbers(static_cast<const B*>(static_cast<const T*>(obj)), out);
        };
      if (nested)
        f.checkNested = [nested](const void* obj, const Node& n, LoadContext& ctx) {
          nested(static_cast<const B*>(static_cast<const T*>(obj)), n, ctx);
        };
      f.read = [read](void* obj, const Node& n, LoadContext& ctx) {
        read(static_cast<B*>(static_cast<T*>(obj)), n, ctx);
      };
      f.present = [present](const void* obj) {
        return present(static_cast<const B*>(static_cast<const T*>(obj)));
      };
      f.show = [show](const void* obj) { return show(static_cast<const B*>(static_cast<const T*>(obj))); };
      f.value = [value](const void* obj) { return value(static_cast<const B*>(static_cast<const T*>(obj))); };
      d_.fields.push_back(std::move(f));
    }
    for (auto& o : base.ops) d_.ops.push_back(std::move(o));
    return *this;
  }

  // Records: where the map was written, kept in `member` for messages after loading.
  Schema& at(SourceMark T::*member) {
    d_.place = [member](void* obj, const SourceMark& m) { static_cast<T*>(obj)->*member = m; };
    return *this;
  }
  // Records: a check across fields, run after the map is read; errors go to ctx at `at` or at
  // marks the record kept.
  Schema& check(void (*fn)(T&, const SourceMark& at, LoadContext&)) {
    d_.checks.push_back([fn](void* obj, const SourceMark& m, LoadContext& ctx) { fn(*static_cast<T*>(obj), m, ctx); });
    return *this;
  }

  Schema& op(std::string name, void (T::*fn)()) {
    d_.ops.push_back({std::move(name), 0, [fn](Component* c, const OpArg&) { (static_cast<T*>(c)->*fn)(); }});
    return *this;
  }
  template <class A>
  Schema& op(std::string name, void (T::*fn)(A)) {
    using D = std::decay_t<A>;
    d_.ops.push_back({std::move(name), 1, [fn](Component* c, const OpArg& arg) {
                        D v{};
                        detail::FromOpArg(arg, v);
                        (static_cast<T*>(c)->*fn)(v);
                      }});
    return *this;
  }

 private:
  SchemaData& d_;
  std::string group_;
};

namespace detail {
template <class A>
bool FromOpArg(const OpArg& in, A& out) {
  if constexpr (std::is_same_v<A, bool>) {
    if (auto* b = std::get_if<bool>(&in)) return out = *b, true;
    if (auto* i = std::get_if<int>(&in)) return out = *i != 0, true;
  } else if constexpr (std::is_enum_v<A>) {
    if (auto* i = std::get_if<int>(&in)) return out = static_cast<A>(*i), true;
  } else if constexpr (std::is_integral_v<A>) {
    if (auto* i = std::get_if<int>(&in)) return out = static_cast<A>(*i), true;
    if (auto* f = std::get_if<float>(&in)) return out = static_cast<A>(*f), true;
  } else if constexpr (std::is_floating_point_v<A>) {
    if (auto* f = std::get_if<float>(&in)) return out = *f, true;
    if (auto* i = std::get_if<int>(&in)) return out = static_cast<A>(*i), true;
  } else if constexpr (std::is_same_v<A, std::string>) {
    if (auto* s = std::get_if<std::string>(&in)) return out = *s, true;
  } else if constexpr (std::is_same_v<A, Vec2>) {
    if (auto* v = std::get_if<Vec2>(&in)) return out = *v, true;
  }
  return false;
}
}  // namespace detail

}  // namespace engine

namespace engine {

// An argument written in content: true/false, an int, a float, text ("quoted" is always text)
// or [x, y].
template <>
struct FieldCodec<OpArg> {
  static const char* TypeName() { return "argument"; }
  static void Read(const Node& n, OpArg& v, LoadContext& ctx);
  static void Prefetch(const Node&, LoadContext&) {}
  static bool Present(const OpArg& v) { return !std::holds_alternative<std::monostate>(v); }
  static FieldValue Value(const OpArg& v);
};

// Records: any struct with `static void Describe(engine::Schema<R>&)` is read as a map of its
// fields (unknown keys are errors).
template <class R>
concept ContentRecord = requires(Schema<R>& s) { R::Describe(s); } && !std::is_base_of_v<Component, R>;

const SchemaData& RecordSchema(const std::type_info& type, void (*describe)(SchemaData&));

template <class R>
const SchemaData& RecordSchemaOf() {
  return RecordSchema(typeid(R), [](SchemaData& d) {
    Schema<R> s(d);
    R::Describe(s);
  });
}

// Applies a map node to an object described by `schema`; reports unknown keys.
void ReadFields(const SchemaData& schema, void* obj, const Node& map, LoadContext& ctx,
                const char* what);
// Reports each number of the field in `obj` outside its limits, at its node in `n`.
void CheckLimits(const FieldDesc& f, const void* obj, const Node& n, LoadContext& ctx);
// The first number of a field of `obj` outside its limits, as "field: why"; empty when all are
// within. For records built by code rather than read from content (a bake's settings).
std::string FirstOutOfLimits(const SchemaData& schema, const void* obj);
// The unit and limits as `gloam fields` shows them: "units, 0 or 0.01..10"; empty without either.
std::string UnitAndLimits(const FieldDesc& f);
void PrefetchFields(const SchemaData& schema, const Node& map, LoadContext& ctx);

template <ContentRecord R>
struct FieldCodec<R> {
  static const char* TypeName() { return "record"; }
  static void Read(const Node& n, R& v, LoadContext& ctx) {
    if (n.IsNull()) return;
    if (!n.IsMap()) return ctx.Error(n, "expected a map of fields");
    ReadFields(RecordSchemaOf<R>(), &v, n, ctx, "record");
  }
  static void Prefetch(const Node& n, LoadContext& ctx) {
    if (n.IsMap()) PrefetchFields(RecordSchemaOf<R>(), n, ctx);
  }
  static bool Present(const R&) { return true; }
  // A map of the record's fields. One that is absent (an optional part, a null reference) is left
  // out, as content leaves it out: read back, the record has it absent again.
  static FieldValue Value(const R& v) {
    FieldValue out = FieldValue::Map();
    for (const FieldDesc& f : RecordSchemaOf<R>().fields) {
      if (!f.value) continue;
      FieldValue x = f.value(&v);
      if (x.kind == FieldValue::Kind::Null && f.present && !f.present(&v)) continue;
      out.Set(f.name, std::move(x));
    }
    return out;
  }
};

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class E>
struct IsVector<std::vector<E>> : std::true_type {};

template <class M>
constexpr bool Nests() {
  if constexpr (ContentRecord<M>) return true;
  else if constexpr (IsVector<M>::value) return Nests<typename M::value_type>();
  else return false;
}

template <class M>
void CheckNested(const M& value, const Node& node, LoadContext& ctx) {
  if constexpr (ContentRecord<M>) {
    if (node.IsMap()) CheckRequiredFields(RecordSchemaOf<M>(), &value, node, ctx, node);
  } else if constexpr (IsVector<M>::value) {
    if (node.IsSequence())
      for (size_t i = 0; i < value.size() && i < node.size(); ++i) CheckNested(value[i], node[i], ctx);
  }
}
}  // namespace detail

}  // namespace engine
