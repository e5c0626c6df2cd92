// The goimports pipeline: parsing with the fragment forms, then fixing,
// sorting, printing and re-spacing.
#include "imports/process.h"

#include <functional>
#include <optional>

#include "base/strings.h"
#include "gosrc/format.h"
#include "gosrc/printer.h"
#include "imports/imports.h"
#include "imports/sortimports.h"

namespace imports {

namespace {

// A main with parameters or results does not count, so "func main(x int)" is passed over. A
// missing list and an empty one both mean none.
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

// Text that is white space throughout goes to after, with before and middle empty; " \tx y\n"
// gives " \t", "x y" and "\n". The three views together make up b and point into its storage.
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
  // For orig "\n\n\tx := 1\n" the blank lines are "\n\n" and the indent is "\t"; without a newline
  // the whole leading space is indent.
  std::string_view indent = nl == std::string_view::npos ? o.before : o.before.substr(nl + 1);
  std::string_view middle = cutSpace(src).middle;
  std::string out(blankLines);
  while (!middle.empty()) {
    size_t end = middle.find('\n');
    std::string_view line = middle.substr(0, end == std::string_view::npos ? middle.size() : end + 1);
    middle.remove_prefix(line.size());
    // Empty lines get no indent, which would otherwise end up as trailing white space.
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

// The choice of the next fragment form rests on the wording of the parser's messages, so the texts
// passed here must match what the parser writes.
bool mentions(const gosrc::ErrorList& errs, std::string_view text) {
  for (const gosrc::SyntaxError& e : errs)
    if (base::contains(e.msg, text)) return true;
  return false;
}

// Tries src as a file, then as declarations, then as the statements of a function body. It moves
// on only when Fragment is set and the messages show that the start of the current form is
// missing; otherwise the errors of the latest attempt go to fail. Parsed.adjust takes the wrapper
// off again after printing and is empty when the printed text is kept whole.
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
    // A list with a func main is treated as a program, so the added package clause stays in the
    // output.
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
  // The closing brace on a line of its own: a line comment ending src
  // without a line end must not swallow it.
  std::string fsrc = "package p; func _() {" + std::string(src) + "\n\n}";
  r = gosrc::parseFile(fset, filename, fsrc, mode);
  if (r.ok()) {
    Adjust adjust = [](std::string_view orig, std::string_view out) {
      size_t header = out.find("func _() {");
      out.remove_prefix(header == std::string_view::npos ? 0 : header + std::string_view("func _() {").size());
      out.remove_suffix(std::min<size_t>(2, out.size()));  // "}\n"
      // The body was printed one level deep, so one tab after each newline goes.
      std::string body = base::replaceAll(out, "\n\t", "\n");
      return matchSpace(orig, body);
    };
    return Parsed{r.file, adjust};
  }
  fail->syntax = r.errors;
  return std::nullopt;
}

}  // namespace

// The whole pipeline on one source text.
base::Result<std::string> Process(const std::string& filename, std::string_view src, const Options* optIn,
                                  Failure* fail) {
  Options opt = optIn ? *optIn : Options{};
  gosrc::FileSet fset;
  // fail must not be null: the failure paths from here on write through it without a test.
  std::optional<Parsed> parsed = goImportParse(fset, filename, src, opt, fail);
  if (!parsed) return base::Error("parse failed");

  base::Result<std::vector<std::string>> added = fixImports(fset, parsed->file);
  if (!added.ok()) {
    fail->err = added.error();
    return added.error();
  }
  // Sorting comes after fixing so that added imports are sorted too, and the breaks are read from
  // the tree in its final order, before it becomes text.
  imports::sortImports(fset, parsed->file);
  std::vector<std::string> breaks = importBreaks(fset, parsed->file);

  gosrc::PrinterConfig cfg;
  cfg.mode = gosrc::PrinterConfig::UseSpaces | gosrc::PrinterConfig::NormalizeNumbers |
             (opt.TabIndent ? gosrc::PrinterConfig::TabIndent : 0u);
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

}  // namespace imports
