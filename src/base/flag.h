// Option sets with the Go toolchain's flag semantics: single or double dash,
// "=value" or the next argument for non-boolean options, parsing stops at the
// first non-option, a lone "-" stays, a "--" is removed.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace base {

class FlagSet {
 public:
  enum class Kind { Bool, Int, String };

  struct Flag {
    std::string name;
    std::string usage;
    Kind kind;
    void* target;
    std::string defValue;  // default as text: "true", "42", or the string itself
  };

  void boolVar(bool* p, std::string name, bool value, std::string usage);
  void intVar(int64_t* p, std::string name, int64_t value, std::string usage);
  void intVar(int* p, std::string name, int value, std::string usage);
  void stringVar(std::string* p, std::string name, std::string value, std::string usage);

  // Called on a parse error (after the error line is written) and for -h/-help.
  // It is expected not to return; if it does, parse reports the error.
  std::function<void()> usage;

  // Parses options from args. On error writes the error line to standard
  // error, calls usage and returns the error.
  Error parse(const std::vector<std::string>& args);

  // The arguments left after the options.
  const std::vector<std::string>& args() const { return rest_; }

  const Flag* lookup(std::string_view name) const;
  bool empty() const { return flags_.empty(); }

  // "  -%s=%s: %s" lines sorted by name, string defaults quoted.
  std::string defaultsText() const;

 private:
  Error set(Flag& f, std::string_view value);
  Error fail(std::string message);

  std::map<std::string, Flag, std::less<>> flags_;
  std::map<std::string, bool, std::less<>> intIsNative_;  // int* rather than int64_t*
  std::vector<std::string> rest_;
};

// Go's strconv.ParseBool spellings.
bool parseBool(std::string_view s, bool* out);

// Go's strconv.ParseInt(s, 0, 64): prefixes 0x 0o 0b 0, underscores, sign.
// Returns 0 on success, 1 for bad syntax, 2 for out of range (value clamped).
int parseInt(std::string_view s, int64_t* out);

}  // namespace base
