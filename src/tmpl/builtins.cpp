/*
 * Supplies the predefined template functions for comparing, indexing, slicing, printing, escaping
 * and calling, as a table of bodies with their argument limits and type names. makeBuiltins wraps
 * the helpers into that table; builtins keeps two copies that differ only in how a comparison
 * error is worded, and picks one by release. The helpers report bad arguments as error results.
 * The ordering functions are composed from lt and eq, and html, js and urlquery share evalArgs to
 * turn their arguments into one string.
 */
#include "tmpl/builtins.h"

#include "tmpl/escape.h"
#include "tmpl/format.h"
#include "tmpl/template.h"

namespace tmpl {
namespace {

using R = base::Result<Value>;

// A maxArgs of -1 means no upper limit; callFunction reads it that way.
Func fn(int minArgs, int maxArgs, std::function<R(Args)> body, std::string typeName) {
  Func f;
  f.body = std::move(body);
  f.minArgs = minArgs;
  f.maxArgs = maxArgs;
  f.typeName = std::move(typeName);
  return f;
}

// The type name after following a pointer, as len and index see it.
std::string derefName(const Value& v) {
  std::string t = v.typeName();
  // Takes off one leading star, and only for records and errors, so "*T" is reported as "T".
  if ((v.kind() == Kind::Record || v.kind() == Kind::Error) && t.starts_with("*")) t.erase(0, 1);
  return t;
}

enum class Basic { Invalid, Bool, Int, Float, String };

// Groups values for comparison. Nil, lists, maps, records and functions all land in Invalid, which
// eq treats specially and lt refuses.
Basic basicKind(const Value& v) {
  switch (v.kind()) {
    case Kind::Bool: return Basic::Bool;
    case Kind::Int: return Basic::Int;
    case Kind::Float: return Basic::Float;
    case Kind::String: return Basic::String;
    default: return Basic::Invalid;
  }
}

const char* kBadComparisonType = "invalid type for comparison";

// Later releases name both types.
base::Error badComparison(const Value& a, const Value& b, bool names) {
  std::string msg = "incompatible types for comparison";
  if (names) msg += ": " + a.typeName() + " and " + b.typeName();
  return base::Error(msg);
}

// True for no value at all and for a nil without a type. A nil that has one, such as a nil
// "[]string", is not untyped.
bool untypedNil(const Value& v) { return !v.valid() || (v.isNil() && v.typeName() == "<nil>"); }

// Compares the first argument with each of the others and stops at the first match. So eq 1 1 "a"
// is true without looking at "a", while eq 1 "a" 1 fails on the type mismatch.
base::Result<bool> eq(Args args, bool names) {
  // The table admits eq with a single argument, so this check gives that case its own message.
  if (args.size() < 2) return base::Error("missing argument for comparison");
  const Value& a = args[0];
  Basic k1 = basicKind(a);
  for (size_t i = 1; i < args.size(); i++) {
    const Value& b = args[i];
    Basic k2 = basicKind(b);
    bool truth = false;
    if (k1 != k2) {
      // No value (or an untyped nil) equals nothing else.
      if (!untypedNil(a) && !untypedNil(b)) return badComparison(a, b, names);
    } else {
      switch (k1) {
        case Basic::Bool: truth = a.asBool() == b.asBool(); break;
        case Basic::Int: truth = a.asInt() == b.asInt(); break;
        case Basic::Float: truth = a.asFloat() == b.asFloat(); break;
        case Basic::String: truth = a.asString() == b.asString(); break;
        case Basic::Invalid: {
          // Two nils are equal even if their types differ, and a nil never equals a value that is
          // present.
          bool an = !a.valid() || a.isNil(), bn = !b.valid() || b.isNil();
          if (an || bn) {
            truth = an == bn;
          } else if (a.typeName() != b.typeName()) {
            return base::Error("non-comparable types " + sprintf("%s", std::span(&a, 1)) + ": " + a.typeName() + ", " +
                               b.typeName() + ": " + sprint(std::span(&b, 1)));
          } else if (a.kind() == Kind::Record) {
            // Records are equal only if they are the same object; their fields are not compared.
            truth = &a.asRecord() == &b.asRecord();
          } else {
            return base::Error("non-comparable type " + sprintf("%s", std::span(&b, 1)) + ": " + b.typeName());
          }
        }
      }
    }
    if (truth) return true;
  }
  return false;
}

// Both operands must be of a basic kind before the kinds are compared, so a list on either side
// gives the general message and not the mismatch one.
base::Result<bool> lt(const Value& a, const Value& b, bool names) {
  Basic k1 = basicKind(a);
  if (k1 == Basic::Invalid) return base::Error(kBadComparisonType);
  Basic k2 = basicKind(b);
  if (k2 == Basic::Invalid) return base::Error(kBadComparisonType);
  if (k1 != k2) return badComparison(a, b, names);
  switch (k1) {
    // Booleans have no order. They fail here only against another boolean; against an int the
    // mismatch was reported above.
    case Basic::Bool:
    case Basic::Invalid: return base::Error(kBadComparisonType);
    case Basic::Int: return a.asInt() < b.asInt();
    case Basic::Float: return a.asFloat() < b.asFloat();
    case Basic::String: return a.asString() < b.asString();
  }
  return false;
}

R boolResult(base::Result<bool> r) {
  if (!r.ok()) return r.error();
  return Value(*r);
}

// Accepts 0 up to and including cap, because a slice may end at the length. index has to refuse
// that last value itself.
base::Result<int64_t> indexArg(const Value& index, size_t cap) {
  int64_t x;
  switch (index.kind()) {
    case Kind::Int: x = index.asInt(); break;
    case Kind::Invalid: return base::Error("cannot index slice/array with nil");
    case Kind::Nil:
      if (untypedNil(index)) return base::Error("cannot index slice/array with nil");
      [[fallthrough]];
    default: return base::Error("cannot index slice/array with type " + index.typeName());
  }
  // The sign is tested first, as a negative number cast to unsigned would become a huge one.
  if (x < 0 || uint64_t(x) > cap) return base::Error("index out of range: " + std::to_string(x));
  return x;
}


// Applies the indexes from left to right, each to the result of the one before: index x 1 "k"
// takes element 1 of x and looks up "k" in it. Without indexes the item itself is returned.
R index(Args args) {
  Value item = args[0];
  if (untypedNil(item)) return base::Error("index of untyped nil");
  for (size_t i = 1; i < args.size(); i++) {
    const Value& ix = args[i];
    // A nil slice is handled as a list of length 0, so every integer index ends in an out of range
    // error and asList is not reached for it.
    bool nilSlice = item.isNil() && item.typeName().starts_with("[]");
    switch (nilSlice ? Kind::List : item.kind()) {
      case Kind::Nil: return base::Error("index of nil pointer");
      case Kind::List:
      case Kind::String: {
        bool isList = item.kind() != Kind::String;
        size_t len = nilSlice ? 0 : isList ? item.asList().size() : item.asString().size();
        auto x = indexArg(ix, len);
        if (!x.ok()) return x.error();
        // For a list of 3, index 3 passes indexArg and is caught here, while 4 was already refused
        // there with the other message.
        if (size_t(*x) == len) {
          return base::Error(std::string("reflect: ") + (isList ? "slice" : "string") + " index out of range");
        }
        if (isList) {
          item = item.asList()[size_t(*x)];
        } else {
          // Indexing a string yields the byte as a number from 0 to 255; the unsigned cast keeps
          // bytes above 127 from turning negative.
          item = Value(int64_t(static_cast<unsigned char>(item.asString()[size_t(*x)])));
        }
        break;
      }
      case Kind::Map: {
        if (ix.kind() != Kind::String) {
          if (!ix.valid()) return base::Error("value is nil; should be of type string");
          return base::Error("value has type " + ix.typeName() + "; should be string");
        }
        auto it = item.asMap().find(ix.asString());
        // A missing key is not an error; mapZero supplies the value for it.
        item = it == item.asMap().end() ? mapZero(item) : it->second;
        break;
      }
      default: return base::Error("can't index item of type " + derefName(item));
    }
  }
  return item;
}

// Takes the item and up to three indexes. Slicing "hello" with 1 and 3 sets idx to {1, 3, 5} and
// returns substr(1, 2), "el".
R slice(Args args) {
  const Value& item = args[0];
  if (untypedNil(item)) return base::Error("slice of untyped nil");
  if (args.size() > 4) return base::Error("too many slice indexes: " + std::to_string(args.size() - 1));
  size_t cap;
  if (item.kind() == Kind::String) {
    if (args.size() == 4) return base::Error("cannot 3-index slice a string");
    cap = item.asString().size();
  } else if (item.kind() == Kind::List) {
    cap = item.asList().size();
  } else if (item.isNil() && item.typeName().starts_with("[]")) {
    cap = 0;  // a nil slice slices as an empty one
  } else {
    return base::Error("can't slice item of type " + item.typeName());
  }
  // The defaults stand for omitted indexes: start at 0, end at the full length.
  int64_t idx[3] = {0, int64_t(cap), int64_t(cap)};
  for (size_t i = 1; i < args.size(); i++) {
    // Unlike index, slice takes no index read from an interface container.
    if (args[i].boxed()) return base::Error("cannot index slice/array with type interface {}");
    auto x = indexArg(args[i], cap);
    if (!x.ok()) return x.error();
    idx[i - 1] = *x;
  }
  if (idx[0] > idx[1]) {
    return base::Error("invalid slice index: " + std::to_string(idx[0]) + " > " + std::to_string(idx[1]));
  }
  // The third index is only checked; the new list is a copy of the range between the first two.
  if (args.size() == 4 && idx[1] > idx[2]) {
    return base::Error("invalid slice index: " + std::to_string(idx[1]) + " > " + std::to_string(idx[2]));
  }
  if (item.kind() == Kind::String) return Value(item.asString().substr(size_t(idx[0]), size_t(idx[1] - idx[0])));
  // Has to come before asList: a nil slice has no list to read, and its indexes can only have been
  // 0.
  if (item.isNil()) return item;
  const auto& l = item.asList();
  return Value::list(std::vector<Value>(l.begin() + idx[0], l.begin() + idx[1]), item.typeName());
}

R length(Args args) {
  const Value& v = args[0];
  switch (v.kind()) {
    case Kind::Invalid: return base::Error("reflect: call of reflect.Value.Type on zero Value");
    case Kind::Nil:
      // A nil literal is no value; a nil read from a container or typed is
      // a nil pointer.
      if (v.typeName() == "<nil>" && !v.boxed()) return base::Error("reflect: call of reflect.Value.Type on zero Value");
      return base::Error("len of nil pointer");
    // Counts bytes, not characters: "é" in UTF-8 has length 2.
    case Kind::String: return Value(int64_t(v.asString().size()));
    case Kind::List: return Value(int64_t(v.asList().size()));
    case Kind::Map: return Value(int64_t(v.asMap().size()));
    default: return base::Error("len of type " + derefName(v));
  }
}

}  // namespace

// args[0] is the function and the rest are its arguments. name is used only in error messages; the
// "call" entry passes null, which gives the wording without a name.
R callFunction(Args args, const std::string* name) {
  const Value& f = args[0];
  if (untypedNil(f) || (f.isNil() && f.typeName().starts_with("func"))) return base::Error("call of nil");
  std::string named = name ? *name + " " : "";
  if (f.kind() != Kind::Func) return base::Error("non-function " + named + "of type " + f.typeName());
  const Func& fn = f.asFunc();
  // An iterator function returns nothing, which call cannot give back.
  if (fn.yields > 0) {
    if (!name) return base::Error("function called with 0 args; should be 1 or 2");
    return base::Error("function " + *name + " has 0 return values; should be 1 or 2");
  }
  // The function itself is not counted.
  int n = int(args.size()) - 1;
  std::string wrong = "wrong number of args" + (name ? " for " + *name : "") + ": got " + std::to_string(n) + " want ";
  // A fixed count is tested first so that its message gives the plain number; a range is reported
  // as "at least" or "at most". One argument for a minimum of 2 reads "got 1 want at least 2".
  if (fn.maxArgs >= 0 && fn.minArgs == fn.maxArgs && n != fn.minArgs) {
    return base::Error(wrong + std::to_string(fn.minArgs));
  }
  if (n < fn.minArgs) return base::Error(wrong + "at least " + std::to_string(fn.minArgs));
  if (fn.maxArgs >= 0 && n > fn.maxArgs) return base::Error(wrong + "at most " + std::to_string(fn.maxArgs));
  return fn.body(args.subspan(1));
}

namespace {

// names is captured by the comparison entries and decides whether their mismatch errors spell out
// the two types.
FuncMap makeBuiltins(bool names) {
  FuncMap m;
  // The entries still have to exist, for their argument limits and so that isBuiltinFunc knows the
  // names.
  auto truthFn = [](Args) -> R { return Value(); };  // and/or are evaluated lazily by the executor
  m["and"] = fn(1, -1, truthFn, "func(reflect.Value, ...reflect.Value) reflect.Value");
  m["or"] = fn(1, -1, truthFn, "func(reflect.Value, ...reflect.Value) reflect.Value");
  m["not"] = fn(1, 1, [](Args a) -> R { return Value(!isTrue(a[0])); }, "func(reflect.Value) bool");
  m["len"] = fn(1, 1, length, "func(reflect.Value) (int, error)");
  m["index"] = fn(1, -1, index, "func(reflect.Value, ...reflect.Value) (reflect.Value, error)");
  m["slice"] = fn(1, -1, slice, "func(reflect.Value, ...reflect.Value) (reflect.Value, error)");
  m["print"] = fn(0, -1, [](Args a) -> R { return Value(sprint(a)); }, "func(...interface {}) string");
  m["println"] = fn(0, -1, [](Args a) -> R { return Value(sprintln(a)); }, "func(...interface {}) string");
  m["printf"] = fn(
      1, -1, [](Args a) -> R { return Value(sprintf(a[0].asString(), a.subspan(1))); },
      "func(string, ...interface {}) string");
  // The body reads its first argument as a string without checking its kind, so the parameter is
  // declared as one here.
  m["printf"].params = {Kind::String};
  m["html"] = fn(0, -1, [](Args a) -> R { return Value(htmlEscapeString(evalArgs(a))); }, "func(...interface {}) string");
  m["js"] = fn(0, -1, [](Args a) -> R { return Value(jsEscapeString(evalArgs(a))); }, "func(...interface {}) string");
  m["urlquery"] = fn(0, -1, [](Args a) -> R { return Value(queryEscape(evalArgs(a))); }, "func(...interface {}) string");
  m["call"] = fn(1, -1, [](Args a) { return callFunction(a, nullptr); }, "func(reflect.Value, ...reflect.Value) (reflect.Value, error)");
  m["eq"] = fn(1, -1, [names](Args a) -> R { return boolResult(eq(a, names)); }, "func(reflect.Value, ...reflect.Value) (bool, error)");
  m["ne"] = fn(2, 2, [names](Args a) -> R {
    auto r = eq(a, names);
    if (!r.ok()) return r.error();
    return Value(!*r);
  }, "func(reflect.Value, reflect.Value) (bool, error)");
  m["lt"] = fn(2, 2, [names](Args a) -> R { return boolResult(lt(a[0], a[1], names)); }, "func(reflect.Value, reflect.Value) (bool, error)");
  // eq is asked only when lt is false; an error from lt, such as for two booleans, ends the call
  // before that.
  m["le"] = fn(2, 2, [names](Args a) -> R {
    auto r = lt(a[0], a[1], names);
    if (!r.ok()) return r.error();
    if (*r) return Value(true);
    return boolResult(eq(a, names));
  }, "func(reflect.Value, reflect.Value) (bool, error)");
  // Greater means neither less nor equal: for 3 and 2 lt is false and eq is false, so the result
  // is true.
  m["gt"] = fn(2, 2, [names](Args a) -> R {
    auto r = lt(a[0], a[1], names);
    if (!r.ok()) return r.error();
    if (*r) return Value(false);
    auto e = eq(a, names);
    if (!e.ok()) return e.error();
    return Value(!*e);
  }, "func(reflect.Value, reflect.Value) (bool, error)");
  m["ge"] = fn(2, 2, [names](Args a) -> R {
    auto r = lt(a[0], a[1], names);
    if (!r.ok()) return r.error();
    return Value(!*r);
  }, "func(reflect.Value, reflect.Value) (bool, error)");
  return m;
}

}  // namespace

const FuncMap& builtins(int release) {
  // Both tables are built once, on the first call, and live until the program ends, so callers may
  // keep the reference.
  static const FuncMap older = makeBuiltins(false), newer = makeBuiltins(true);
  return release >= release::kComparisonTypeNames ? newer : older;
}

// Both tables hold the same names, so the release in use does not change the answer.
bool isBuiltinFunc(std::string_view name) { return builtins(release::inUse()).count(name) > 0; }

namespace {

// The record a pointer points to, printed without the pointer's "&".
class Pointee : public Record {
 public:
  // Expects a value whose type name starts with "*", since typeName drops the first character.
  // Holding the Value keeps the record available to the forwarding methods.
  explicit Pointee(Value pointer) : pointer_(std::move(pointer)) {}
  std::string typeName() const override { return pointer_.typeName().substr(1); }
  std::optional<Value> field(std::string_view name) const override { return pointer_.asRecord().field(name); }
  const Func* method(std::string_view name) const override { return pointer_.asRecord().method(name); }
  std::vector<std::pair<std::string, Value>> fields() const override { return pointer_.asRecord().fields(); }

 private:
  Value pointer_;
};

}  // namespace

std::string evalArgs(Args args) {
  // A single plain string is returned unchanged. One marked as safe content takes the general path
  // through sprint.
  if (args.size() == 1 && args[0].kind() == Kind::String && args[0].safeKind() == Safe::None) {
    return args[0].asString();
  }
  // Works on a copy, because some values are replaced before printing and the caller's arguments
  // must stay as they are.
  std::vector<Value> printable(args.begin(), args.end());
  for (auto& v : printable) {
    if (untypedNil(v)) {
      v = Value("<no value>");
    } else if (v.kind() == Kind::Record && v.typeName().starts_with("*")) {
      // Pointee receives its own copy of v before v is overwritten, so the wrapper does not end up
      // holding itself.
      v = Value(std::shared_ptr<const Record>(std::make_shared<Pointee>(v)));
    }
  }
  return sprint(printable);
}

}  // namespace tmpl
