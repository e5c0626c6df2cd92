// URLs as the link and author lines of the markup hold them: parsed the way
// the Go toolchain's net/url parses, printed back the way it prints them.
#pragma once

#include <string>
#include <string_view>

#include "base/error.h"

namespace present {

struct URL {
  std::string Scheme;  // lower-cased
  std::string Opaque;
  bool HasUser = false;
  std::string Username;
  bool HasPassword = false;
  std::string Password;
  std::string Host;
  std::string Path;     // unescaped
  std::string RawPath;  // as written
  bool ForceQuery = false;
  std::string RawQuery;
  std::string Fragment;     // unescaped
  std::string RawFragment;  // as written

  bool IsAbs() const { return !Scheme.empty(); }
  std::string EscapedPath() const;
  std::string EscapedFragment() const;
  std::string String() const;
};

// Errors read `parse "<raw>": <reason>`.
base::Result<URL> ParseURL(std::string_view raw);

}  // namespace present
