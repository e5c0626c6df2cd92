// The documentation model of one package: its declarations grouped by type
// from the syntax tree alone. Constants, variables and factory functions go
// with the type they are declared in terms of, methods with their
// receiver's base type.
#pragma once

#include <string>
#include <vector>

#include "gosrc/arena.h"
#include "gosrc/ast.h"

namespace godoc {

// A constant or variable declaration, possibly a parenthesised group.
struct ValueDoc {
  std::string Doc;
  gosrc::GenDecl* Decl = nullptr;
  int order = 0;  // index in the list it was collected in
};

struct FuncDoc {
  std::string Doc;
  gosrc::Expr* Recv = nullptr;  // the first receiver's type; nullptr for a function
  std::string Name;
  gosrc::FuncDecl* Decl = nullptr;
};

struct TypeDoc {
  std::string Doc;
  gosrc::TypeSpec* Type = nullptr;
  std::vector<ValueDoc> Consts;
  std::vector<ValueDoc> Vars;
  std::vector<FuncDoc> Funcs;    // factories
  std::vector<FuncDoc> Methods;
  gosrc::GenDecl* Decl = nullptr;  // holds just this one spec
  int order = 0;
};

struct PackageDoc {
  std::string PackageName;
  std::string ImportPath;
  std::vector<std::string> Imports;
  std::vector<std::string> Filenames;
  std::string Doc;
  std::vector<ValueDoc> Consts;
  std::vector<TypeDoc> Types;
  std::vector<ValueDoc> Vars;
  std::vector<FuncDoc> Funcs;
  std::vector<std::string> Bugs;
};

// Builds the model of pkg. With showAll, unexported names count as types
// too. Documentation comments are consumed: the doc fields turned into text
// are cleared and each file's comment list is emptied. Declarations made up
// for split type groups are allocated in arena.
PackageDoc NewPackageDoc(gosrc::Package* pkg, const std::string& importPath, bool showAll,
                         gosrc::Arena& arena);

// The name of the type that a receiver or result type is written in terms
// of: T, *T, T[A] and *T[A, B] all give T. Unexported names count only with
// allTypes; anything else gives "".
std::string_view docBaseTypeName(const gosrc::Expr* x, bool allTypes);

}  // namespace godoc
