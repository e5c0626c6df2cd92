// The type checker's interface: check the syntax trees of one package under
// an import path, with an importer callback for its imports, an error
// callback, and result maps of what every identifier denotes.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/error.h"
#include "gosrc/ast.h"
#include "gotypes/node_map.h"
#include "gotypes/types.h"

namespace gotypes {

struct Selection {
  enum Kind : uint8_t { FieldVal, MethodVal, MethodExpr };
  Kind kind = FieldVal;
  Type* recv = nullptr;     // type of x in x.f
  Object* obj = nullptr;    // the field or method
  std::vector<int> index;   // path through embedded fields
  bool indirect = false;
};

// "field (T) f int", "method (T) m()", "method expr (T) m(T)", as go/types.
std::string selectionString(const Selection& s);

enum class Mode : uint8_t { Invalid, NoValue, BuiltinMode, TypeExpr, Constant, Variable, MapIndex, Value, CommaOk, CommaErr };

struct TypeAndValue {
  Mode mode = Mode::Invalid;
  Type* type = nullptr;
  constant::Value value;
};

using IdentMap = NodeMap<const gosrc::Ident*, Object*>;

// Result maps; each is filled only when its record flag is set. Walking a
// map gives its entries in the order the checker first recorded them.
struct Info {
  bool recordDefs = true;
  bool recordUses = true;
  bool recordSelections = true;
  bool recordTypes = false;
  bool recordScopes = false;
  bool recordImplicits = false;
  IdentMap defs;  // object nullptr: package clause, symbolic switch var
  IdentMap uses;
  NodeMap<const gosrc::SelectorExpr*, Selection> selections;
  NodeMap<const gosrc::Expr*, TypeAndValue> types;
  NodeMap<const gosrc::Node*, Scope*> scopes;
  NodeMap<const gosrc::Node*, Object*> implicits;
};

struct TypeError {
  Pos pos = NoPos;
  std::string msg;
  bool soft = false;  // unused variables and imports: the code still compiles otherwise
};

// Imports path for code in directory dir; returns the package or an error
// (the checker reports the failed import and goes on).
using Importer = std::function<base::Result<Package*>(const std::string& path, const std::string& dir)>;

struct Config {
  bool ignoreFuncBodies = false;
  bool fakeImportC = false;
  Importer importer;
  std::function<void(const TypeError&)> error;  // every error, in order found
  std::string dir;  // directory of the package's files, for relative imports
  // The package's language version, "go1.N" (a file's //go:build line may
  // set its own); empty: the version of the Go root in use.
  std::string goVersion;
};

// Checks files as package path. The package always comes back, typed as
// far as the code allows; firstError (when given) receives the first error.
Package* check(const std::string& path, gosrc::FileSet* fset, const std::vector<gosrc::File*>& files,
               const Config& conf, Info* info, TypeError* firstError = nullptr);

}  // namespace gotypes
