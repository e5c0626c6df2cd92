// The values templates run over: a small dynamic model that commands fill
// with their records, lists and maps.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/error.h"

namespace tmpl {

class Value;
using Args = std::span<const Value>;

enum class Kind { Invalid, Nil, Bool, Int, Float, String, List, Map, Record, Func, Error };

// A callable: template functions, methods and function-valued fields.
// minArgs/maxArgs bound the argument count (maxArgs < 0: any number).
struct Func {
  std::function<base::Result<Value>(Args)> body;
  int minArgs = 0;
  int maxArgs = -1;
  std::string typeName = "func(...interface {}) (interface {}, error)";
  // Optional kinds of the leading parameters (Bool, Int, Float or String;
  // Invalid for any value): arguments of another kind fail before the
  // call, as Go's typed parameters do.
  std::vector<Kind> params;
  // An iterator function, as Go's iter.Seq (1) and iter.Seq2 (2) are: the
  // number of values of each step. Such a body takes one argument, the
  // yield function (taking that many values, answering whether to go on),
  // and ranging over it calls it once.
  int yields = 0;
};

// Function tables map names to callables.
using FuncMap = std::map<std::string, Func, std::less<>>;

// A record: named fields and methods, looked up by name (methods first,
// as Go does). typeName is the Go-like name used in error messages.
class Record {
 public:
  virtual ~Record() = default;
  virtual std::string typeName() const = 0;
  virtual std::optional<Value> field(std::string_view name) const = 0;
  virtual const Func* method(std::string_view name) const = 0;
  // The fields in declaration order, for printing (%v, %+v) and JSON.
  virtual std::vector<std::pair<std::string, Value>> fields() const = 0;
};

// Strings marked as already safe for a context of HTML output.
enum class Safe { None, HTML, HTMLAttr, URL, JS, JSStr, CSS, Srcset };

class Value {
 public:
  struct ListData {
    std::vector<Value> items;
    std::string typeName;
  };
  struct MapData {
    std::map<std::string, Value, std::less<>> items;
    std::string typeName;
  };

  // The invalid value: what a missing map key or absent data gives.
  Value() = default;
  Value(bool b) : kind_(Kind::Bool), data_(b) {}
  Value(int i) : kind_(Kind::Int), data_(int64_t(i)) {}
  Value(int64_t i) : kind_(Kind::Int), data_(i) {}
  Value(double d) : kind_(Kind::Float), data_(d) {}
  Value(std::string s) : kind_(Kind::String), data_(std::move(s)) {}
  Value(const char* s) : kind_(Kind::String), data_(std::string(s)) {}
  Value(std::string_view s) : kind_(Kind::String), data_(std::string(s)) {}
  // A record; a null pointer gives an untyped nil (use nil(typeName) for
  // a typed one).
  Value(std::shared_ptr<const Record> r) : kind_(r ? Kind::Record : Kind::Nil) {
    if (r) {
      data_ = std::move(r);
    } else {
      data_ = std::string();
    }
  }

  // A nil: with a type name a typed nil ("*main.DirEntry", "[]int"),
  // without one a nil interface, as a nil element of a list or map is.
  static Value nil(std::string typeName = "");
  static Value list(std::vector<Value> items, std::string typeName = "[]interface {}");
  static Value map(std::map<std::string, Value, std::less<>> items,
                   std::string typeName = "map[string]interface {}");
  static Value func(Func f);
  static Value error(std::string message);
  static Value safe(Safe kind, std::string text);

  Kind kind() const { return kind_; }
  // Whether the value was read from a container of interface elements
  // (map[string]interface {}, []interface {}); Go's errors then name the
  // type "interface {}". Results of pipeline commands are never boxed.
  bool boxed() const { return boxed_; }
  Value withBoxed(bool b) const {
    Value v = *this;
    v.boxed_ = b;
    return v;
  }
  Safe safeKind() const { return safe_; }
  bool valid() const { return kind_ != Kind::Invalid; }
  bool isNil() const { return kind_ == Kind::Nil; }

  bool asBool() const { return std::get<bool>(data_); }
  int64_t asInt() const { return std::get<int64_t>(data_); }
  double asFloat() const { return std::get<double>(data_); }
  // The text of a string, or the message of an error.
  const std::string& asString() const { return std::get<std::string>(data_); }
  const std::vector<Value>& asList() const { return std::get<std::shared_ptr<const ListData>>(data_)->items; }
  const std::map<std::string, Value, std::less<>>& asMap() const {
    return std::get<std::shared_ptr<const MapData>>(data_)->items;
  }
  const Record& asRecord() const { return *std::get<std::shared_ptr<const Record>>(data_); }
  const Func& asFunc() const { return *std::get<std::shared_ptr<const Func>>(data_); }

  // The Go-like type name: "int", "string", "[]interface {}", "main.T", ...
  std::string typeName() const;

 private:
  Kind kind_ = Kind::Invalid;
  Safe safe_ = Safe::None;
  bool boxed_ = false;
  std::variant<std::monostate, bool, int64_t, double, std::string, std::shared_ptr<const ListData>,
               std::shared_ptr<const MapData>, std::shared_ptr<const Record>, std::shared_ptr<const Func>>
      data_;
};

// A record built from tables, enough for most commands.
class Struct : public Record {
 public:
  explicit Struct(std::string typeName) : typeName_(std::move(typeName)) {}
  Struct& add(std::string name, Value v);
  Struct& addMethod(std::string name, Func f);
  // A zero-argument method computed from a callable.
  Struct& addMethod(std::string name, std::function<Value()> f);

  std::string typeName() const override { return typeName_; }
  std::optional<Value> field(std::string_view name) const override;
  const Func* method(std::string_view name) const override;
  std::vector<std::pair<std::string, Value>> fields() const override { return fields_; }

 private:
  std::string typeName_;
  std::vector<std::pair<std::string, Value>> fields_;
  std::vector<std::pair<std::string, Func>> methods_;
};

// The zero value of a map's elements, known from its Go-like type name
// ("map[string]int" gives 0); the invalid value when it is not a basic type.
Value mapZero(const Value& m);

// Go's truth of a value for if, with, and, or, not: false, 0, "", empty
// lists and maps, nil and the invalid value are false. ok is false for a
// value that has no truth (never, here, but kept for the callers' errors).
bool isTrue(const Value& v);

// Convenience builders.
Value list(std::vector<Value> items);
Value record(std::shared_ptr<Struct> s);

}  // namespace tmpl
