// The Go root a corpus test runs against: GOROOT when set (scripts/test.sh
// sets it, with that root's tools first on PATH, for each root in turn),
// else the root the build compiled in.
#pragma once

#include <cstdlib>
#include <string>

inline std::string corpusGoroot() {
  const char* env = std::getenv("GOROOT");
  return env != nullptr && *env ? env : KORVANA_GOROOT;
}
