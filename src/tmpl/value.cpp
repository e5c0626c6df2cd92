/*
 * Builds template values and answers questions about them. Each factory sets the kind tag together
 * with the matching alternative of data_, and the accessors read that alternative without checking
 * the tag first, so the two must stay in step. Lists, maps and callables sit behind shared
 * pointers to const data, so a copied Value shares their contents. Type names are Go-like text
 * that is also read back: mapZero parses one to choose a zero value.
 */
#include "tmpl/value.h"

namespace tmpl {

Struct& Struct::add(std::string name, Value v) {
  fields_.emplace_back(std::move(name), std::move(v));
  return *this;
}

Struct& Struct::addMethod(std::string name, Func f) {
  methods_.emplace_back(std::move(name), std::move(f));
  return *this;
}

// A zero-argument callable is wrapped to ignore its empty argument span, and with minArgs left at
// 0 the accepted count is exactly none. Passing a Func on then selects the other overload.
Struct& Struct::addMethod(std::string name, std::function<Value()> f) {
  Func fn;
  fn.body = [f = std::move(f)](Args) -> base::Result<Value> { return f(); };
  fn.maxArgs = 0;
  fn.typeName = "func() interface {}";
  return addMethod(std::move(name), std::move(fn));
}

// Gives a copy of the value. Names are not checked for duplicates when added, so the first one
// added wins.
std::optional<Value> Struct::field(std::string_view name) const {
  for (const auto& [n, v] : fields_) {
    if (n == name) return v;
  }
  return std::nullopt;
}

// The pointer leads into methods_, so a later addMethod may invalidate it by growing the vector.
const Func* Struct::method(std::string_view name) const {
  for (const auto& [n, f] : methods_) {
    if (n == name) return &f;
  }
  return nullptr;
}

Value Value::nil(std::string typeName) {
  Value v;
  v.kind_ = Kind::Nil;
  v.data_ = std::move(typeName);
  return v;
}

Value Value::list(std::vector<Value> items, std::string typeName) {
  Value v;
  v.kind_ = Kind::List;
  v.data_ = std::make_shared<const ListData>(ListData{std::move(items), std::move(typeName)});
  return v;
}

Value Value::map(std::map<std::string, Value, std::less<>> items, std::string typeName) {
  Value v;
  v.kind_ = Kind::Map;
  v.data_ = std::make_shared<const MapData>(MapData{std::move(items), std::move(typeName)});
  return v;
}

Value Value::func(Func f) {
  Value v;
  v.kind_ = Kind::Func;
  v.data_ = std::make_shared<const Func>(std::move(f));
  return v;
}

Value Value::error(std::string message) {
  Value v;
  v.kind_ = Kind::Error;
  v.data_ = std::move(message);
  return v;
}

// The string constructor sets the kind, so marked text still behaves as a String; the mark shows
// in safeKind and typeName.
Value Value::safe(Safe kind, std::string text) {
  Value v(std::move(text));
  v.safe_ = kind;
  return v;
}

std::string Value::typeName() const {
  switch (kind_) {
    case Kind::Invalid: return "<nil>";
    case Kind::Nil: {
      // A Nil holds a string even when untyped, so this get cannot throw.
      const auto& n = std::get<std::string>(data_);
      return n.empty() ? "<nil>" : n;
    }
    case Kind::Bool: return "bool";
    case Kind::Int: return "int";
    case Kind::Float: return "float64";
    case Kind::String:
      switch (safe_) {
        case Safe::None: return "string";
        case Safe::HTML: return "template.HTML";
        case Safe::HTMLAttr: return "template.HTMLAttr";
        case Safe::URL: return "template.URL";
        case Safe::JS: return "template.JS";
        case Safe::JSStr: return "template.JSStr";
        case Safe::CSS: return "template.CSS";
        case Safe::Srcset: return "template.Srcset";
      }
      return "string";
    case Kind::List: return std::get<std::shared_ptr<const ListData>>(data_)->typeName;
    case Kind::Map: return std::get<std::shared_ptr<const MapData>>(data_)->typeName;
    case Kind::Record: return asRecord().typeName();
    case Kind::Func: return asFunc().typeName;
    case Kind::Error: return "*errors.errorString";
  }
  return "?";
}

Value mapZero(const Value& m) {
  std::string t = m.typeName();
  // The first bracket closes the key type: in "map[string]int" it is at index 10, and the rest,
  // "int", gives 0.
  size_t close = t.find(']');
  if (!t.starts_with("map[") || close == std::string::npos) return Value();
  std::string elem = t.substr(close + 1);
  if (elem == "string") return Value("");
  if (elem == "bool") return Value(false);
  if (elem == "int" || elem == "int64" || elem == "int32" || elem == "uint8" || elem == "uint") return Value(0);
  if (elem == "float64" || elem == "float32") return Value(0.0);
  // These element types have nil as their zero, and the nil keeps the element's type name.
  if (elem.starts_with("[]") || elem.starts_with("map[") || elem.starts_with("*")) return Value::nil(elem);
  return Value();
}

bool isTrue(const Value& v) {
  switch (v.kind()) {
    case Kind::Invalid:
    case Kind::Nil: return false;
    case Kind::Bool: return v.asBool();
    case Kind::Int: return v.asInt() != 0;
    case Kind::Float: return v.asFloat() != 0;
    case Kind::String: return !v.asString().empty();
    case Kind::List: return !v.asList().empty();
    case Kind::Map: return !v.asMap().empty();
    // True whatever they hold, even an error with an empty message.
    case Kind::Record:
    case Kind::Func:
    case Kind::Error: return true;
  }
  return false;
}

Value list(std::vector<Value> items) { return Value::list(std::move(items)); }

// A null pointer becomes an untyped nil in the Value constructor.
Value record(std::shared_ptr<Struct> s) { return Value(std::shared_ptr<const Record>(std::move(s))); }

}  // namespace tmpl
