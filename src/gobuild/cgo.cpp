/*
 * Collects the compiler, linker and pkg-config flags that #cgo lines hand to a package. saveCgo
 * goes through the text line by line, drops lines whose condition fails in the context, and cuts
 * the arguments of the others apart with splitQuoted. Each argument then passes through
 * expandSrcDir, and for the compiler and linker verbs through makePathsAbsolute, before it joins
 * the list its verb selects. Expansion has to come first, so that a path built on ${SRCDIR} is
 * complete when it is tested for being absolute. An error ends the run at once and leaves the
 * flags of earlier lines in the package.
 */
#include "gobuild/cgo.h"

#include "base/filepath.h"
#include "base/strings.h"
#include "base/unicode.h"
#include "base/utf8.h"

namespace gobuild {

namespace {

// The characters a #cgo argument may hold, so that a flag cannot smuggle
// in another option or a shell construct.
constexpr std::string_view safeString =
    "+-.,/0123456789=ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz:$@%! ~^";

bool safeCgoName(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s) {
    // Bytes from 0x80 up pass unchecked, so names with non-ASCII letters are accepted.
    if (static_cast<unsigned char>(c) < 0x80 && safeString.find(c) == std::string_view::npos) return false;
  }
  return true;
}

// Replaces ${SRCDIR} with the package directory; false when the result is
// not safe.
bool expandSrcDir(std::string& arg, const std::string& srcdir) {
  std::vector<std::string_view> chunks = base::split(arg, "${SRCDIR}");
  if (chunks.size() < 2) return safeCgoName(arg);
  bool ok = true;
  // With srcdir /p, "-I${SRCDIR}/inc" splits into "-I" and "/inc" and becomes "-I/p/inc". An empty
  // chunk is fine, since the placeholder may open or close the argument.
  for (std::string_view chunk : chunks) ok = ok && (chunk.empty() || safeCgoName(chunk));
  ok = ok && (srcdir.empty() || safeCgoName(srcdir));
  std::string res;
  for (size_t i = 0; i < chunks.size(); i++) {
    if (i > 0) res += srcdir;
    res += chunks[i];
  }
  // Written back even when a check failed, so the error in saveCgo shows the expanded text.
  arg = res;
  return ok && !res.empty();
}

// -I and -L paths relative to the package directory become absolute.
void makePathsAbsolute(std::vector<std::string>& args, const std::string& srcDir) {
  // Set after a bare "-I" or "-L", whose path is the next argument: with srcDir /p, "-I" "inc"
  // becomes "-I" "/p/inc", while "-Linc" becomes "-L/p/inc".
  bool nextPath = false;
  for (std::string& arg : args) {
    if (nextPath) {
      if (!base::filepath::isAbs(arg)) arg = base::filepath::join(srcDir, arg);
      nextPath = false;
    } else if (base::hasPrefix(arg, "-I") || base::hasPrefix(arg, "-L")) {
      if (arg.size() == 2) {
        nextPath = true;
      } else if (!base::filepath::isAbs(std::string_view(arg).substr(2))) {
        arg = arg.substr(0, 2) + base::filepath::join(srcDir, std::string_view(arg).substr(2));
      }
    }
  }
}

}  // namespace

base::Result<std::vector<std::string>> splitQuoted(std::string_view s) {
  std::vector<std::string> args;
  std::string arg;
  bool escaped = false, quoted = false;
  base::rune quote = 0;
  for (size_t i = 0; i < s.size();) {
    auto [r, n] = base::utf8::decodeRune(s, i);
    std::string_view raw = s.substr(i, static_cast<size_t>(n));
    i += static_cast<size_t>(n);
    // Tested before the quotes, so a backslash also escapes inside single quotes, unlike in a
    // shell.
    if (escaped) {
      escaped = false;
    } else if (r == '\\') {
      escaped = true;
      continue;
    } else if (quote != 0) {
      if (r == quote) {
        quote = 0;
        continue;
      }
    } else if (r == '"' || r == '\'') {
      // Stays set after the closing quote until the argument ends, so that "" yields an empty
      // argument instead of vanishing.
      quoted = true;
      quote = r;
      continue;
    } else if (base::unicode::isSpace(r)) {
      if (quoted || !arg.empty()) {
        quoted = false;
        args.push_back(arg);
        arg.clear();
      }
      continue;
    }
    // Invalid bytes become U+FFFD, as ranging over a Go string does.
    if (r == base::utf8::RuneError && n == 1) arg += "\xEF\xBF\xBD";
    else arg += raw;
  }
  if (quoted || !arg.empty()) args.push_back(arg);
  if (quote != 0) return base::Error("unclosed quote");
  if (escaped) return base::Error("unfinished escaping");
  return args;
}

base::Error saveCgo(const Context& ctxt, const std::string& filename, Package& p, std::string_view text) {
  for (std::string_view orig : base::split(text, "\n")) {
    // #cgo [GOOS/GOARCH...] LDFLAGS: stuff
    std::string_view line = base::trimSpace(orig);
    // The size test guards line[4]; a bare "#cgo" is passed over without an error.
    if (line.size() < 5 || line.substr(0, 4) != "#cgo" || (line[4] != ' ' && line[4] != '\t')) continue;
    auto invalid = [&] { return base::Error(filename + ": invalid #cgo line: " + std::string(orig)); };
    line = base::trimSpace(line.substr(4));
    // From Go 1.22 "#cgo noescape NAME" and "#cgo nocallback NAME" are
    // the cgo command's; the build context passes over them.
    if (std::vector<std::string_view> w = base::fields(line);
        ctxt.release() >= 22 && w.size() == 2 && (w[0] == "noescape" || w[0] == "nocallback"))
      continue;
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) return invalid();
    std::string_view argstr = line.substr(colon + 1);
    std::vector<std::string_view> f = base::fields(line.substr(0, colon));
    if (f.empty()) return invalid();
    // The last word before the colon is the verb and the words ahead of it are conditions, of
    // which one match is enough: "linux,amd64 windows LDFLAGS: -lm" holds on linux/amd64 and on
    // any windows.
    std::string_view verb = f.back();
    f.pop_back();
    if (!f.empty()) {
      bool ok = false;
      for (std::string_view c : f) {
        if (ctxt.matchAuto(c, nullptr)) {
          ok = true;
          break;
        }
      }
      // Skipped before the arguments are split, so a bad quote or an unknown verb under an unmet
      // condition is no error.
      if (!ok) continue;
    }
    auto args = splitQuoted(argstr);
    if (!args.ok()) return invalid();
    for (std::string& arg : *args) {
      if (!expandSrcDir(arg, p.Dir)) return base::Error(filename + ": malformed #cgo argument: " + arg);
    }
    if (verb == "CFLAGS" || verb == "CPPFLAGS" || verb == "CXXFLAGS" || verb == "FFLAGS" || verb == "LDFLAGS")
      makePathsAbsolute(*args, p.Dir);
    std::vector<std::string>* list = nullptr;
    if (verb == "CFLAGS") list = &p.CgoCFLAGS;
    else if (verb == "CPPFLAGS") list = &p.CgoCPPFLAGS;
    else if (verb == "CXXFLAGS") list = &p.CgoCXXFLAGS;
    else if (verb == "FFLAGS") list = &p.CgoFFLAGS;
    else if (verb == "LDFLAGS") list = &p.CgoLDFLAGS;
    else if (verb == "pkg-config") list = &p.CgoPkgConfig;
    else return base::Error(filename + ": invalid #cgo verb: " + std::string(orig));
    list->insert(list->end(), args->begin(), args->end());
  }
  return {};
}

}  // namespace gobuild
