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
#include "loader/filesystem.h"
#include "cmd/imports.h"
#include "cmd/sortimports.h"
#include "gosrc/format.h"
#include "gosrc/parser.h"
#include "gosrc/printer.h"

namespace korvana {

struct Options {
  bool Fragment = false;
  bool AllErrors = false;
  bool Comments = true;
  bool TabIndent = true;
  bool Format = false;
  int TabWidth = 8;
};

namespace {

bool doList, doWrite, doDiff, allErrors, comments = true, tabIndent = true;
int tabWidth = 8;
Options options;
int exitCode = 0;

// A failure of one file: either the parser's error list or a plain error.
struct Failure {
  gosrc::ErrorList syntax;
  base::Error err;
};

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

bool containsMainFunc(const gosrc::File* file) {
  for (gosrc::Decl* d : file->decls) {
    auto* f = gosrc::as<gosrc::FuncDecl>(d);
    if (f == nullptr || f->name == nullptr || f->name->name != "main") continue;
    bool noParams = f->type->params == nullptr || f->type->params->list.empty();
    bool noResults = f->type->results == nullptr || f->type->results->list.empty();
    if (noParams && noResults) return true;
  }
  return false;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n'; }

struct Cut {
  std::string_view before, middle, after;
};

Cut cutSpace(std::string_view b) {
  size_t i = 0;
  while (i < b.size() && isSpace(b[i])) i++;
  if (i == b.size()) return {{}, {}, b};
  size_t j = b.size();
  while (j > i && isSpace(b[j - 1])) j--;
  return {b.substr(0, i), b.substr(i, j - i), b.substr(j)};
}

// src with the leading blank lines, indentation and trailing white space of orig.
std::string matchSpace(std::string_view orig, std::string_view src) {
  Cut o = cutSpace(orig);
  size_t nl = o.before.rfind('\n');
  std::string_view blankLines = nl == std::string_view::npos ? std::string_view() : o.before.substr(0, nl + 1);
  std::string_view indent = nl == std::string_view::npos ? o.before : o.before.substr(nl + 1);
  std::string_view middle = cutSpace(src).middle;
  std::string out(blankLines);
  while (!middle.empty()) {
    size_t end = middle.find('\n');
    std::string_view line = middle.substr(0, end == std::string_view::npos ? middle.size() : end + 1);
    middle.remove_prefix(line.size());
    if (!line.empty() && line[0] != '\n') out.append(indent);
    out.append(line);
  }
  out.append(o.after);
  return out;
}

using Adjust = std::function<std::string(std::string_view src, std::string_view out)>;

struct Parsed {
  gosrc::File* file = nullptr;
  Adjust adjust;
};

bool mentions(const gosrc::ErrorList& errs, std::string_view text) {
  for (const gosrc::SyntaxError& e : errs)
    if (base::contains(e.msg, text)) return true;
  return false;
}

std::optional<Parsed> goImportParse(gosrc::FileSet& fset, const std::string& filename, std::string_view src,
                                    const Options& opt, Failure* fail) {
  unsigned mode = 0;
  if (opt.Comments) mode |= gosrc::ParseComments;
  if (opt.AllErrors) mode |= gosrc::AllErrors;

  gosrc::ParseResult r = gosrc::parseFile(fset, filename, src, mode);
  if (r.ok()) return Parsed{r.file, nullptr};
  if (r.readError) {
    fail->err = r.readError;
    return std::nullopt;
  }
  if (!opt.Fragment || !mentions(r.errors, "expected 'package'")) {
    fail->syntax = r.errors;
    return std::nullopt;
  }

  // A declaration list: a package clause on the same line keeps the line
  // numbers of src.
  std::string psrc = "package main;" + std::string(src);
  r = gosrc::parseFile(fset, filename, psrc, mode);
  if (r.ok()) {
    if (containsMainFunc(r.file)) return Parsed{r.file, nullptr};
    Adjust adjust = [](std::string_view orig, std::string_view out) {
      out.remove_prefix(std::min<size_t>(13, out.size()));  // "package main\n"
      return matchSpace(orig, out);
    };
    return Parsed{r.file, adjust};
  }
  if (!mentions(r.errors, "expected declaration")) {
    fail->syntax = r.errors;
    return std::nullopt;
  }

  // A statement list inside a function body.
  std::string fsrc = "package p; func _() {" + std::string(src) + "}";
  r = gosrc::parseFile(fset, filename, fsrc, mode);
  if (r.ok()) {
    Adjust adjust = [](std::string_view orig, std::string_view out) {
      size_t header = out.find("func _() {");
      out.remove_prefix(header == std::string_view::npos ? 0 : header + std::string_view("func _() {").size());
      out.remove_suffix(std::min<size_t>(2, out.size()));  // "}\n"
      std::string body = base::replaceAll(out, "\n\t", "\n");
      return matchSpace(orig, body);
    };
    return Parsed{r.file, adjust};
  }
  fail->syntax = r.errors;
  return std::nullopt;
}

// The whole pipeline on one source text.
base::Result<std::string> Process(const std::string& filename, std::string_view src, const Options* optIn,
                                  Failure* fail) {
  Options opt = optIn ? *optIn : Options{};
  gosrc::FileSet fset;
  std::optional<Parsed> parsed = goImportParse(fset, filename, src, opt, fail);
  if (!parsed) return base::Error("parse failed");

  base::Result<std::vector<std::string>> added = fixImports(fset, parsed->file);
  if (!added.ok()) {
    fail->err = added.error();
    return added.error();
  }
  korvana::sortImports(fset, parsed->file);
  std::vector<std::string> breaks = importBreaks(fset, parsed->file);

  gosrc::PrinterConfig cfg;
  cfg.mode = gosrc::PrinterConfig::UseSpaces | (opt.TabIndent ? gosrc::PrinterConfig::TabIndent : 0u);
  cfg.tabwidth = opt.TabWidth;
  cfg.comments = opt.Comments;
  base::Result<std::string> printed = gosrc::printNode(fset, parsed->file, cfg);
  if (!printed.ok()) {
    fail->err = printed.error();
    return printed.error();
  }
  std::string out = std::move(*printed);
  if (parsed->adjust) out = parsed->adjust(src, out);
  if (!breaks.empty()) out = addImportSpaces(out, std::move(breaks));
  if (opt.Format) {
    base::Result<std::string> formatted = gosrc::formatSource(out, filename);
    if (!formatted.ok()) {
      fail->err = formatted.error();
      return formatted.error();
    }
    out = std::move(*formatted);
  }
  return out;
}

// The unified diff of two texts, by the diff program over two private
// temporary files that are removed whatever happens.
base::Result<std::string> diff(std::string_view b1, std::string_view b2) {
  base::Result<std::string> f1 = base::createTemp("", "gofmt");
  if (!f1.ok()) return f1.error();
  base::Result<std::string> f2 = base::createTemp("", "gofmt");
  if (!f2.ok()) {
    base::remove(*f1);
    return f2.error();
  }
  base::writeFile(*f1, b1, 0600);
  base::writeFile(*f2, b2, 0600);
  base::Result<std::string> diffPath = base::lookPath("diff");
  base::ProcessSpec spec;
  spec.path = diffPath.ok() ? *diffPath : "diff";
  spec.args = {"-u", *f1, *f2};
  spec.captureStdout = true;
  spec.captureStderr = true;
  base::ProcessResult r = base::runProcess(spec);
  base::remove(*f1);
  base::remove(*f2);
  std::string output = r.stdoutText + r.stderrText;
  if (!output.empty()) return output;
  if (!diffPath.ok()) return diffPath.error();
  if (!r.success) return base::Error(r.failure);
  return output;
}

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
  base::Result<std::string> res = Process(filename, src, &options, fail);
  if (!res.ok()) return false;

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
  if (!doList && !doWrite && !doDiff) base::out().write(*res);
  return true;
}

void visitFile(const std::string& path, const base::DirEntry& entry, const base::Error& err) {
  if (err) {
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
      base::exitWith(exitCode);
    }
    Failure fail;
    if (!processFile("<standard input>", &*in, &fail)) report(fail);
  }
  for (const std::string& path : args) {
    base::Result<base::FileInfo> fi = base::stat(path);
    if (!fi.ok()) {
      report(Failure{{}, fi.error()});
      continue;
    }
    if (fi->isDir()) {
      walkDir(path);
      continue;
    }
    Failure fail;
    if (!processFile(path, nullptr, &fail)) report(fail);
  }
  base::exitWith(exitCode);
}

}  // namespace korvana
