// The Go root the syntax tests compare with: GOROOT when set, else the
// compiled-in default root; its own tools are the oracle (gofmt, go), so
// that one build can be tested against several roots.
#pragma once

#include <cstdlib>
#include <string>

#include "base/fs.h"

namespace goroot {

inline std::string dir() {
  const char* env = std::getenv("GOROOT");
  return env != nullptr && *env != '\0' ? env : KORVANA_GOROOT;
}

// A command of the root's toolchain: bin/gofmt, bin/go.
inline std::string tool(const std::string& name) { return dir() + "/bin/" + name; }

// The first line of the root's VERSION file ("go1.26.8"), "unknown" when
// there is none; keys the caches of the oracle's answers.
inline std::string version() {
  auto text = base::readFile(dir() + "/VERSION");
  if (!text.ok()) return "unknown";
  std::string v = text->substr(0, text->find('\n'));
  return v.empty() ? "unknown" : v;
}

}  // namespace goroot
