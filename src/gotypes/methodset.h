// Method sets: the methods of a type reachable through embedding, with
// the depth and ambiguity rules of selectors, for values and pointers.
#pragma once

#include <vector>

#include "gotypes/checker.h"

namespace gotypes {

// The method set of T as method-value selections, sorted by method
// identity. For a non-pointer T, methods with pointer receivers reached
// without indirection are left out.
std::vector<Selection> methodSet(Type* T);

}  // namespace gotypes
