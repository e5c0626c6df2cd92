// What may follow "x.": the names of a package, the fields and methods of
// a value, the method expressions of a type.
#pragma once

#include <vector>

#include "completion/candidate.h"
#include "gotypes/types.h"

namespace completion {

// The candidate for obj, named and typed as `type -info` shows it.
Candidate candidateOf(const gotypes::Object* obj);

// The package-level objects of pkg that from reach: the exported ones, all
// of them when from is pkg itself.
std::vector<Candidate> packageMembers(const gotypes::Package* pkg, const gotypes::Package* from);

// The fields and methods that x.f selects for a value x of type t (with
// the method set of *t when x is addressable), as seen from package from.
std::vector<Candidate> valueMembers(gotypes::Type* t, bool addressable, gotypes::Package* from);

// The methods that the method expression T.m selects for type t.
std::vector<Candidate> typeMembers(gotypes::Type* t, gotypes::Package* from);

// The fields of the struct type t that a keyed composite literal names.
std::vector<Candidate> literalFields(gotypes::Type* t, const gotypes::Package* from);

}  // namespace completion
