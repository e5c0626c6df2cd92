// Completion at the cursor: the candidates for the identifier being typed,
// from the type checker's records of the package that holds the file.
#pragma once

#include <string>
#include <vector>

#include "base/error.h"
#include "gobuild/context.h"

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

// Loads the package arg (a directory or an import path) with the cursor's
// file, function bodies and records, and completes at the cursor. When
// that offers nothing on a line that leaves brackets open before the
// cursor and has only blanks after it (the parser gave up on the line),
// the file is completed once more with those brackets closed at the
// cursor. The error is the package's when it cannot be loaded.
base::Result<std::vector<Candidate>> completeInPackage(const gobuild::Context& context, const std::string& arg,
                                                       loader::FileCursor cursor);

}  // namespace completion
