// goimports: fixes the import block of Go files, directory trees or standard
// input, and prints, lists, writes or diffs the result.
#include <unistd.h>

#include <cerrno>

#include <optional>
#include <string>

#include "base/exit.h"
#include "base/filepath.h"
#include "base/fs.h"
#include "base/output.h"
#include "base/process.h"
#include "base/strings.h"
#include "cmd/commands.h"
#include "gosrc/parser.h"
#include "imports/process.h"
#include "loader/filesystem.h"

namespace korvana {

using imports::Failure;
using imports::Options;

namespace {

// Bound to the flags in registerGoimportsFlags; the starting values here repeat the defaults given
// there, so the two must be changed together.
bool doList, doWrite, doDiff, allErrors, comments = true, tabIndent = true;
int tabWidth = 8;
// Filled by runGoimports before the first processFile call, which passes its address to
// imports::Process.
Options options;
// Goes to 2 at the first report and is not reset, so one bad file fails the run while the
// remaining ones are still processed.
int exitCode = 0;

// Prints the syntax errors, one per line and in a single write, when there are any; err is used
// only when that list is empty.
void report(const Failure& f) {
  if (!f.syntax.empty()) {
    std::string text;
    for (const gosrc::SyntaxError& e : f.syntax) text += e.String() + "\n";
    base::writeStderr(text);
  } else {
    base::writeStderr(f.err.message() + "\n");
  }
  exitCode = 2;
}

// The unified diff of two texts, by the diff program over two private
// temporary files that are removed whatever happens.
base::Result<std::string> diff(std::string_view b1, std::string_view b2) {
  base::Result<std::string> f1 = base::createTemp("", "gofmt");
  if (!f1.ok()) return f1.error();
  base::Result<std::string> f2 = base::createTemp("", "gofmt");
  if (!f2.ok()) {
    // The first file already exists here, and this early return skips the removal further down.
    base::remove(*f1);
    return f2.error();
  }
  base::writeFile(*f1, b1, 0600);
  base::writeFile(*f2, b2, 0600);
  base::Result<std::string> diffPath = base::lookPath("diff");
  base::ProcessSpec spec;
  // Without a diff program on the path the bare name is still tried; the lookup error is returned
  // below if that run gives no output.
  spec.path = diffPath.ok() ? *diffPath : "diff";
  spec.args = {"-u", *f1, *f2};
  spec.captureStdout = true;
  spec.captureStderr = true;
  base::ProcessResult r = base::runProcess(spec);
  base::remove(*f1);
  base::remove(*f2);
  std::string output = r.stdoutText + r.stderrText;
  // diff exits with 1 when the texts differ, so a failed status alone is no error. Output is
  // therefore tested first, and text from standard error counts as a result too.
  if (!output.empty()) return output;
  if (!diffPath.ok()) return diffPath.error();
  if (!r.success) return base::Error(r.failure);
  return output;
}

// Takes the source from in when given, else reads filename. On false the cause is in fail and the
// caller must report it; nothing is reported here.
bool processFile(const std::string& filename, const std::string* in, Failure* fail) {
  std::string src;
  if (in != nullptr) {
    src = *in;
  } else {
    base::Result<std::string> text = base::readFile(filename);
    if (!text.ok()) {
      fail->err = text.error();
      return false;
    }
    src = std::move(*text);
  }
  base::Result<std::string> res = imports::Process(filename, src, &options, fail);
  if (!res.ok()) return false;

  // List, write and diff may be combined and run in this order; an unchanged file produces nothing
  // in any of them. A failed write returns before the diff is made.
  if (*res != src) {
    if (doList) base::out().write(filename + "\n");
    if (doWrite) {
      // Through a temporary file beside it, so a failed write leaves the
      // original whole; a file we may not write stays as it is.
      if (::access(filename.c_str(), W_OK) != 0) {
        fail->err = base::pathError("open", filename, errno);
        return false;
      }
      if (base::Error err = base::writeFileAtomic(filename, *res)) {
        fail->err = err;
        return false;
      }
    }
    if (doDiff) {
      base::Result<std::string> d = diff(src, *res);
      if (!d.ok()) {
        fail->err = base::Error("computing diff: " + d.error().message());
        return false;
      }
      base::out().write("diff " + filename + " gofmt/" + filename + "\n");
      base::out().write(*d);
    }
  }
  // With none of the three modes the whole result is printed, changed or not.
  if (!doList && !doWrite && !doDiff) base::out().write(*res);
  return true;
}

// Callback for one walked entry: errors are reported and the walk goes on, and entries that
// isGoFile refuses are skipped silently.
void visitFile(const std::string& path, const base::DirEntry& entry, const base::Error& err) {
  if (err) {
    // The empty first member is the syntax list, which makes report print err.
    report(Failure{{}, err});
    return;
  }
  base::FileInfo fi;
  fi.name = entry.name;
  fi.type = entry.type;
  if (!loader::isGoFile(fi)) return;
  Failure fail;
  if (!processFile(path, nullptr, &fail)) report(fail);
}

void walkDir(const std::string& path) {
  // As the toolchain's walk: a root that is a link is one entry, not entered.
  if (base::Result<base::FileInfo> li = base::lstat(path); li.ok() && li->isSymlink()) {
    base::DirEntry link;
    link.name = li->name;
    link.type = base::FileType::Symlink;
    visitFile(path, link, base::Error());
    return;
  }
  base::walk(path, [](const std::string& p, const base::DirEntry& e, const base::Error& err) {
    visitFile(p, e, err);
    // Returned after an error as well, so one unreadable entry does not end the walk.
    return base::WalkAction::Continue;
  });
}

}  // namespace

void registerGoimportsFlags(base::FlagSet& flags) {
  flags.boolVar(&doList, "l", false, "list files whose formatting differs from goimport's");
  flags.boolVar(&doWrite, "w", false, "write result to (source) file instead of stdout");
  flags.boolVar(&doDiff, "d", false, "display diffs instead of rewriting files");
  flags.boolVar(&allErrors, "e", false, "report all errors (not just the first 10 on different lines)");
  flags.boolVar(&comments, "comments", true, "print comments");
  flags.intVar(&tabWidth, "tabwidth", 8, "tab width");
  flags.boolVar(&tabIndent, "tabs", true, "indent with tabs");
}

void runGoimports(Command&, const std::vector<std::string>& args) {
  if (tabWidth < 0) {
    base::writeStderr("negative tabwidth " + std::to_string(tabWidth) + "\n");
    base::exitWith(2);
  }
  // The values are positional and must follow the field order of Options.
  options = Options{true, allErrors, comments, tabIndent, false, tabWidth};

  if (args.empty()) {
    if (doWrite) {
      // There is no file to write standard input back to.
      base::writeStderr("korvana_stub goimports: cannot use -w with standard input\n");
      base::exitWith(2);
    }
    base::Result<std::string> in = base::readStdin("<standard input>");
    if (!in.ok()) {
      report(Failure{{}, in.error()});
      // report has just set exitCode to 2.
      base::exitWith(exitCode);
    }
    Failure fail;
    if (!processFile("<standard input>", &*in, &fail)) report(fail);
  }
  for (const std::string& path : args) {
    // stat follows links, so a link to a directory also reaches walkDir, whose own lstat then
    // treats it as a single entry.
    base::Result<base::FileInfo> fi = base::stat(path);
    if (!fi.ok()) {
      report(Failure{{}, fi.error()});
      continue;
    }
    if (fi->isDir()) {
      walkDir(path);
      continue;
    }
    // A file named on the command line is processed whatever its name; isGoFile filters only what
    // a directory walk finds.
    Failure fail;
    if (!processFile(path, nullptr, &fail)) report(fail);
  }
  base::exitWith(exitCode);
}

}  // namespace korvana
