// The type command's cursor query: where the identifier under the cursor
// is declared, what it is and where the package uses it, from the type
// checker's records of the package that holds it.
#pragma once

#include <string>

#include "gotypes/checker.h"
#include "gotypes/types.h"
#include "loader/walker.h"

namespace typequery {

// The answers asked for.
struct Want {
  bool def = false;   // the declaration as file:line:column
  bool info = false;  // the object's text form
  bool use = false;   // every use in the package, in position order
};

// The lines that answer want for the cursor of pkg, checked by w with info
// recorded; empty when nothing is under the cursor.
std::string lookupCursor(loader::PkgWalker& w, gotypes::Package* pkg, gotypes::Info& info,
                         loader::FileCursor& cursor, const Want& want);

}  // namespace typequery
