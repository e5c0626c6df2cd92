// Completion at the cursor: the candidates for the identifier being typed,
// from the type checker's records of the package that holds the file.
#pragma once

#include <vector>

#include "completion/candidate.h"
#include "gotypes/checker.h"
#include "gotypes/types.h"
#include "loader/walker.h"

namespace completion {

// The ranked candidates at cursor in pkg, checked by w with its function
// bodies and with types, scopes, definitions and uses recorded in info.
// Empty when nothing fits (inside a comment or a literal, after a number).
std::vector<Candidate> complete(loader::PkgWalker& w, gotypes::Package* pkg, gotypes::Info& info,
                                const loader::FileCursor& cursor);

}  // namespace completion
