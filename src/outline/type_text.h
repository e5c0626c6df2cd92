// Type texts of outline records: a declaration's type expression written
// back as compact Go source by the outline's own rules (no printer layout).
#pragma once

#include <string>

#include "gosrc/ast.h"

namespace outline {

// "map[string][]*T", "func(a, b int) (int, error)"; "(bad expr)" for what
// is no type (a missing expression, a key-value pair).
std::string typeText(const gosrc::Expr* x);
void appendTypeText(std::string& out, const gosrc::Expr* x);

// A function type as "func", its type parameters in brackets when it has
// any, then its signature: "func[T any](v T) T".
std::string funcTypeText(const gosrc::FuncType* f);

}  // namespace outline
