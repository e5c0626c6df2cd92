// The present markup parser: a header, authors and sections of elements.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "present/doc.h"

namespace present {

struct Context {
  // Reads a file named by a directive. Errors read like the toolchain's
  // ("open x.go: no such file or directory"), since they reach the user.
  std::function<base::Result<std::string>(const std::string& name)> ReadFile;
  // Receives notes about author lines kept as text.
  std::function<void(const std::string& message)> Log;
};

// Reads from disk and logs on standard error.
Context DefaultContext();

// Parses a document; name is the file name used in messages and the base of
// the relative file names of directives.
base::Result<Doc> Parse(const Context& ctx, std::string_view content, const std::string& name);

// The deepest section nesting accepted; deeper headings are an error rather
// than a risk to the stack.
constexpr size_t maxSectionDepth = 1000;

}  // namespace present
