/*
 * Loads one package through the walker and gathers the errors that arrive through two callbacks
 * during Import, then sorts them by position. File names and messages pass through Naming first,
 * so files directly inside a directory given as the argument are shown the way the argument
 * spelled it. Both callbacks append to one vector and share the index of the last type error.
 */
#include "pkgcheck/diagnostics.h"

#include <algorithm>
#include <cstdint>

#include "base/filepath.h"
#include "base/fs.h"
#include "base/strings.h"

namespace pkgcheck {

const char* kindName(Kind k) {
  switch (k) {
    case Kind::Syntax: return "syntax";
    case Kind::Import: return "import";
    case Kind::Type: break;
  }
  return "type";
}

namespace {

// Other spellings, such as "a/b", count as import paths and go to the walker unchanged.
bool isDirectoryArg(const std::string& arg) {
  return arg == "." || arg == ".." || base::hasPrefix(arg, "./") || base::hasPrefix(arg, "../") ||
         base::filepath::isAbs(arg);
}

// Where the checked files lie and how the output names that directory.
struct Naming {
  std::string absDir;  // empty: file names stay as loaded
  std::string shown;

  std::string file(const std::string& loaded) const {
    // Only files directly in absDir are renamed; one in a subdirectory keeps its loaded name.
    if (absDir.empty() || base::filepath::dir(loaded) != absDir) return loaded;
    return base::filepath::join(shown, base::filepath::base(loaded));
  }

  // A message naming positions in the directory ("declared at
  // /abs/dir/a.go:4:20") names them as the output does.
  std::string text(const std::string& msg) const {
    if (absDir.empty()) return msg;
    std::string out, prefix = absDir + "/";
    size_t i = 0;
    for (size_t at; (at = msg.find(prefix, i)) != std::string::npos;) {
      size_t end = msg.find_first_of(":/ \t\n)", at + prefix.size());
      // Only a name followed by a colon is a position. With absDir "/w/a", "/w/a/x.go:4" is
      // rewritten, while "/w/a/b/x.go:4" stops at the slash and its prefix is copied as it stands.
      if (end == std::string::npos || msg[end] != ':') {
        out += msg.substr(i, at + prefix.size() - i);
        i = at + prefix.size();
        continue;
      }
      out += msg.substr(i, at - i) + file(msg.substr(at, end - at));
      i = end;
    }
    return out + msg.substr(i);
  }
};

}  // namespace

base::Result<std::vector<Diagnostic>> checkPackage(loader::PkgWalker& w, const Request& req) {
  std::string target = req.package.empty() ? "." : req.package;
  Naming naming;
  if (isDirectoryArg(target)) {
    base::Result<std::string> abs = base::filepath::abs(target);
    if (!abs.ok()) return abs.error();
    naming.absDir = *abs;
    naming.shown = target;
    target = *abs;
  }

  w.searchVendor = true;
  // Every dependency from source, as go/types' source importer reads
  // them: the same objects throughout, however the Go root ships them.
  w.sourceDependencies = true;
  std::vector<Diagnostic> out;
  // An index stays valid when out reallocates, which a pointer would not.
  size_t last = SIZE_MAX;  // index of the error the next follow-up part belongs to
  loader::PkgConfig conf;
  conf.WithTestFiles = req.tests;
  loader::FileCursor cursor;
  if (req.stdinSource) {
    cursor.fileName = base::filepath::base(req.stdinFile);
    cursor.src = req.stdinSource;
    // conf keeps a pointer to cursor, so cursor has to live until Import returns.
    conf.Cursor = &cursor;
  }
  conf.onSyntaxError = [&](const gosrc::SyntaxError& e) {
    out.push_back({naming.file(e.pos.filename), e.pos.line, e.pos.column, Kind::Syntax, naming.text(e.msg), {}});
    // Stops a later tab-indented part from joining a type error reported before this syntax error.
    last = SIZE_MAX;
  };
  conf.onTypeError = [&](const gotypes::TypeError& e) {
    gosrc::Position p = w.fset.position(e.pos);
    std::string file = naming.file(p.filename);
    if (base::hasPrefix(e.msg, "\t") && last != SIZE_MAX) {
      // A part without a valid position gets "-" in place of file, line and column.
      out[last].followUp.push_back((p.isValid() ? file + ":" + std::to_string(p.line) + ":" + std::to_string(p.column)
                                            : std::string("-")) + ": " + naming.text(e.msg));
      return;
    }
    Kind kind = base::hasPrefix(e.msg, "could not import ") ? Kind::Import : Kind::Type;
    out.push_back({file, p.line, p.column, kind, naming.text(e.msg), {}});
    last = out.size() - 1;
  };
  base::Result<gotypes::Package*> pkg = w.Import("", target, conf);
  if (!pkg.ok()) return pkg.error();
  if (*pkg == nullptr) return base::Error("cannot read the files of " + req.package);
  // An fileDir still empty after loading means the supplied source matched no file of the package.
  if (req.stdinSource && cursor.fileDir.empty())
    return base::Error(req.stdinFile + " is not a file of package " + (req.package.empty() ? "." : req.package));

  // Sorting waits until Import is done because it would invalidate last. Being stable, it keeps
  // errors at one position in reported order.
  std::stable_sort(out.begin(), out.end(), [](const Diagnostic& a, const Diagnostic& b) {
    if (a.file != b.file) return a.file < b.file;
    if (a.line != b.line) return a.line < b.line;
    return a.column < b.column;
  });
  return out;
}

}  // namespace pkgcheck
