/*
 * Binds named options to the caller's variables and fills them from an argument list. Registration
 * stores the default in the variable and keeps an untyped pointer to it with its kind; parse looks
 * options up by name, and set converts the text and writes through that pointer. The variables
 * must therefore outlive the parsing. An error stops parse at once, with the options before it
 * already applied.
 */
#include "base/flag.h"

#include <limits>

#include "base/output.h"
#include "base/quote.h"

namespace base {

void FlagSet::boolVar(bool* p, std::string name, bool value, std::string usage) {
  *p = value;
  // A copy, because name is moved from before the map is indexed: the right side of the assignment
  // is evaluated first.
  std::string key = name;
  flags_[key] = Flag{std::move(name), std::move(usage), Kind::Bool, p, value ? "true" : "false"};
}

void FlagSet::intVar(int64_t* p, std::string name, int64_t value, std::string usage) {
  *p = value;
  std::string key = name;
  flags_[key] = Flag{std::move(name), std::move(usage), Kind::Int, p, std::to_string(value)};
  // target is a void pointer, so this mark alone tells set whether to write 64 bits or an int.
  intIsNative_[key] = false;
}

void FlagSet::intVar(int* p, std::string name, int value, std::string usage) {
  *p = value;
  std::string key = name;
  flags_[key] = Flag{std::move(name), std::move(usage), Kind::Int, p, std::to_string(value)};
  intIsNative_[key] = true;
}

void FlagSet::stringVar(std::string* p, std::string name, std::string value, std::string usage) {
  *p = value;
  std::string key = name;
  flags_[key] = Flag{std::move(name), std::move(usage), Kind::String, p, std::move(value)};
}

const FlagSet::Flag* FlagSet::lookup(std::string_view name) const {
  auto it = flags_.find(name);
  return it == flags_.end() ? nullptr : &it->second;
}

bool parseBool(std::string_view s, bool* out) {
  static const char* const yes[] = {"1", "t", "T", "true", "TRUE", "True"};
  static const char* const no[] = {"0", "f", "F", "false", "FALSE", "False"};
  for (const char* y : yes)
    if (s == y) return *out = true, true;
  for (const char* n : no)
    if (s == n) return *out = false, true;
  return false;
}

int parseInt(std::string_view s, int64_t* out) {
  *out = 0;
  if (s.empty()) return 1;
  bool neg = false;
  if (s[0] == '+' || s[0] == '-') {
    neg = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return 1;
  int base = 10;
  bool prefixed = false;
  // A lone "0" is plain zero; with more behind it, it starts a prefix, so "017" is 15 and "0x1F"
  // is 31.
  if (s[0] == '0' && s.size() > 1) {
    char c = s[1] | 0x20;
    if (c == 'x') base = 16, s.remove_prefix(2), prefixed = true;
    else if (c == 'o') base = 8, s.remove_prefix(2), prefixed = true;
    else if (c == 'b') base = 2, s.remove_prefix(2), prefixed = true;
    else base = 8, s.remove_prefix(1), prefixed = true;
  }
  // Underscores may only separate digits (or follow a base prefix).
  bool lastUnderscore = false, any = false, sawDigitOrPrefix = prefixed;
  unsigned __int128 v = 0;
  bool overflow = false;
  // Negative numbers reach one further than positive ones. v stays at or below the limit before
  // each step, so 128 bits cannot overflow.
  const unsigned __int128 limit = neg ? (unsigned __int128)1 << 63 : ((unsigned __int128)1 << 63) - 1;
  for (char c : s) {
    if (c == '_') {
      if (!sawDigitOrPrefix || lastUnderscore) return 1;
      lastUnderscore = true;
      continue;
    }
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') d = (c | 0x20) - 'a' + 10;
    else return 1;
    // Letters count from 10, so "12a" fails in base 10 and "0xg" in base 16.
    if (d >= base) return 1;
    lastUnderscore = false;
    sawDigitOrPrefix = true;
    any = true;
    // Digits are still checked after an overflow, so a bad character later on reports bad syntax
    // rather than range.
    if (!overflow) {
      v = v * base + d;
      if (v > limit) overflow = true;
    }
  }
  if (lastUnderscore) return 1;
  if (!any && !(base == 8 && prefixed && s.empty())) return 1;
  if (overflow) {
    *out = neg ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    return 2;
  }
  *out = neg ? (int64_t)(0 - (uint64_t)v) : (int64_t)v;
  return 0;
}

Error FlagSet::set(Flag& f, std::string_view value) {
  switch (f.kind) {
    case Kind::Bool: {
      bool b = false;
      // A bad value also leaves the variable false, whatever its default was.
      if (!parseBool(value, &b)) {
        *static_cast<bool*>(f.target) = false;
        return Error("invalid boolean value " + quote(value) + " for -" + f.name + ": parse error");
      }
      *static_cast<bool*>(f.target) = b;
      return Error();
    }
    case Kind::Int: {
      int64_t n = 0;
      int rc = parseInt(value, &n);
      bool native = intIsNative_[f.name];
      // parseInt checks against 64 bits only; 3000000000 passes there but not for a 32-bit int.
      if (native && rc == 0 && (n > std::numeric_limits<int>::max() || n < std::numeric_limits<int>::min()))
        rc = 2;
      if (rc != 0) {
        return Error("invalid value " + quote(value) + " for flag -" + f.name + ": " +
                     (rc == 1 ? "parse error" : "value out of range"));
      }
      if (native) *static_cast<int*>(f.target) = static_cast<int>(n);
      else *static_cast<int64_t*>(f.target) = n;
      return Error();
    }
    case Kind::String:
      *static_cast<std::string*>(f.target) = std::string(value);
      return Error();
  }
  return Error();
}

Error FlagSet::fail(std::string message) {
  writeStderr(message + "\n");
  if (usage) usage();
  return Error(std::move(message));
}

Error FlagSet::parse(const std::vector<std::string>& args) {
  rest_.clear();
  size_t i = 0;
  for (; i < args.size(); i++) {
    const std::string& arg = args[i];
    // The length test makes arg[1] valid below, and lets an empty argument end the options.
    if (arg.size() < 2 || arg[0] != '-') break;
    size_t dashes = 1;
    if (arg[1] == '-') {
      dashes = 2;
      if (arg.size() == 2) {  // "--" ends the options and is removed
        i++;
        break;
      }
    }
    std::string_view name = std::string_view(arg).substr(dashes);
    if (name.empty() || name[0] == '-' || name[0] == '=') {
      // Of the error returns, this is the one that keeps the unread arguments in rest_.
      rest_.assign(args.begin() + i, args.end());
      return fail("bad flag syntax: " + arg);
    }
    bool hasValue = false;
    std::string_view value;
    // The first '=' splits, so "-x=a=b" gives "a=b", and "-x=" gives an empty value rather than
    // none.
    if (size_t eq = name.find('='); eq != std::string_view::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
      hasValue = true;
    }
    auto it = flags_.find(name);
    if (it == flags_.end()) {
      // Reached when no such option is registered, so a set may define its own "h".
      if (name == "help" || name == "h") {
        if (usage) usage();
        return Error("flag: help requested");
      }
      return fail("flag provided but not defined: -" + std::string(name));
    }
    Flag& f = it->second;
    // A boolean does not take the next argument: in "-v false", v becomes true and "false" ends
    // the options.
    if (f.kind == Kind::Bool) {
      if (Error err = set(f, hasValue ? value : std::string_view("true"))) return fail(err.message());
      continue;
    }
    if (!hasValue && i + 1 < args.size()) {
      hasValue = true;
      // Taken whatever it looks like: "-o -x" sets o to "-x".
      value = args[++i];
    }
    if (!hasValue) return fail("flag needs an argument: -" + std::string(name));
    if (Error err = set(f, value)) return fail(err.message());
  }
  rest_.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
  return Error();
}

std::string FlagSet::defaultsText() const {
  std::string text;
  for (const auto& [name, f] : flags_) {
    text += "  -" + name + "=";
    text += f.kind == Kind::String ? quote(f.defValue) : f.defValue;
    text += ": " + f.usage + "\n";
  }
  return text;
}

}  // namespace base
