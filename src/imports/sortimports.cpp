/*
 * Puts import blocks into a fixed order in the syntax tree, then adds the blank lines between
 * groups in the printed text. sortImports splits each parenthesised block into runs at line gaps;
 * sortSpecs sorts a run, drops duplicates and hands the old source positions out again in the new
 * order. importBreaks has to see the sorted tree, and its list must keep its order, because
 * addImportSpaces matches it against the text from top to bottom.
 */
#include "imports/sortimports.h"

#include <re2/re2.h>

#include <algorithm>
#include <map>

#include "base/strings.h"
#include "gosrc/import_edit.h"

namespace imports {

using gosrc::CommentGroup;
using gosrc::File;
using gosrc::FileSet;
using gosrc::GenDecl;
using gosrc::ImportSpec;
using gosrc::Pos;
using gosrc::Spec;

int importGroup(std::string_view importPath) {
  // The prefix is tested before the dot, so "appengine.x/y" is in group 2, while "github.com/a/b"
  // is in 1 and "net/http" in 0.
  if (base::hasPrefix(importPath, "appengine")) return 2;
  if (base::contains(importPath, ".")) return 1;
  return 0;
}

namespace {

int lineOf(const FileSet& fset, Pos p) {
  gosrc::TokenFile* tf = fset.file(p);
  return tf ? tf->line(p) : 0;
}

void mergeLineAt(FileSet& fset, Pos p) {
  gosrc::TokenFile* tf = fset.file(p);
  if (tf) gosrc::mergeLine(tf, tf->line(p));
}

std::string importComment(const ImportSpec* s) { return s->comment ? s->comment->text() : ""; }

std::string_view localName(const ImportSpec* s) { return s->name ? s->name->name : std::string_view(); }

// Whether prev may be dropped in favour of next.
bool collapse(const ImportSpec* prev, const ImportSpec* next) {
  // prev must have no comment of its own, while next may have one, so the order of the arguments
  // matters.
  return gosrc::importPathOf(prev) == gosrc::importPathOf(next) && localName(prev) == localName(next) &&
         prev->comment == nullptr;
}

bool specLess(const ImportSpec* a, const ImportSpec* b) {
  std::string pa = gosrc::importPathOf(a), pb = gosrc::importPathOf(b);
  int ga = importGroup(pa), gb = importGroup(pb);
  if (ga != gb) return ga < gb;
  if (pa != pb) return pa < pb;
  if (localName(a) != localName(b)) return localName(a) < localName(b);
  // An empty comment sorts first, so of two otherwise equal imports the bare one comes before the
  // commented one, where collapse can drop it.
  return importComment(a) < importComment(b);
}

struct posSpan {
  Pos Start, End;
};

std::vector<Spec*> sortSpecs(FileSet& fset, File* file, std::vector<Spec*> specs) {
  if (specs.size() <= 1) return specs;
  std::vector<ImportSpec*> imps;
  for (Spec* s : specs) imps.push_back(static_cast<ImportSpec*>(s));

  // The slots are saved before the sort, while they still follow the source order.
  std::vector<posSpan> pos;
  for (ImportSpec* s : imps) pos.push_back({s->pos(), s->end()});

  // The comments that belong to this run of specs.
  int lastLine = lineOf(fset, imps.back()->end());
  // Both bounds start at the end, so with no comment at or after the first spec the range is
  // empty. The scans rely on file->comments being in position order.
  size_t cstart = file->comments.size(), cend = file->comments.size();
  for (size_t i = 0; i < file->comments.size(); i++) {
    if (file->comments[i]->pos() >= imps.front()->pos()) {
      cstart = i;
      break;
    }
  }
  for (size_t i = cstart; i < file->comments.size(); i++) {
    if (lineOf(fset, file->comments[i]->end()) > lastLine) {
      cend = i;
      break;
    }
  }

  // Each comment goes with the import spec before it.
  std::map<const ImportSpec*, std::vector<CommentGroup*>> importComments;
  size_t specIndex = 0;
  for (size_t i = cstart; i < cend; i++) {
    CommentGroup* g = file->comments[i];
    while (specIndex + 1 < imps.size() && imps[specIndex + 1]->pos() <= g->pos()) specIndex++;
    importComments[imps[specIndex]].push_back(g);
  }

  std::sort(imps.begin(), imps.end(), specLess);

  std::vector<ImportSpec*> kept;
  for (size_t i = 0; i < imps.size(); i++) {
    if (i == imps.size() - 1 || !collapse(imps[i], imps[i + 1])) {
      kept.push_back(imps[i]);
    } else {
      // This needs the spec's old position, so it has to come before the loop that hands out new
      // ones. Merging the line closes the gap the dropped spec would leave.
      mergeLineAt(fset, imps[i]->pos());
    }
  }

  // The specs take the position slots in their new order, their comments
  // with them.
  for (size_t k = 0; k < kept.size(); k++) {
    // kept is never longer than pos, so slot k exists; after dropped duplicates the last slots go
    // unused.
    ImportSpec* s = kept[k];
    if (s->name) s->name->namePos = pos[k].Start;
    s->path->valuePos = pos[k].Start;
    s->endPos = pos[k].End;
    for (CommentGroup* g : importComments[s])
      for (gosrc::Comment* c : g->list) c->slash = pos[k].End;
  }

  // The moved comments may be out of order now, and the next run's scan needs them ascending.
  std::sort(file->comments.begin() + cstart, file->comments.begin() + cend,
            [](const CommentGroup* a, const CommentGroup* b) { return a->pos() < b->pos(); });

  return std::vector<Spec*>(kept.begin(), kept.end());
}

}  // namespace

void sortImports(FileSet& fset, File* file) {
  gosrc::Arena& arena = fset.arena();
  for (size_t i = 0; i < file->decls.size();) {
    auto* d = gosrc::as<GenDecl>(file->decls[i]);
    if (d == nullptr || d->tok != gosrc::Token::IMPORT) break;
    if (d->specs.empty()) {
      // An empty import () is removed; i stays, since the next declaration has moved into its
      // place.
      file->decls.erase(i);
      continue;
    }
    if (d->lparen == gosrc::NoPos) {
      i++;
      continue;
    }
    std::vector<Spec*> all(d->specs.begin(), d->specs.end()), sorted;
    size_t start = 0;
    for (size_t j = 1; j < all.size(); j++) {
      if (lineOf(fset, all[j]->pos()) > 1 + lineOf(fset, all[j - 1]->end())) {
        std::vector<Spec*> run = sortSpecs(fset, file, std::vector<Spec*>(all.begin() + start, all.begin() + j));
        sorted.insert(sorted.end(), run.begin(), run.end());
        start = j;
      }
    }
    std::vector<Spec*> run = sortSpecs(fset, file, std::vector<Spec*>(all.begin() + start, all.end()));
    sorted.insert(sorted.end(), run.begin(), run.end());
    d->specs.truncate(0);
    for (Spec* s : sorted) d->specs.push_back(arena, s);

    // Dropping duplicates can leave a blank line above the closing parenthesis.
    if (!d->specs.empty()) {
      int lastLine = lineOf(fset, d->specs.back()->pos());
      int rparenLine = lineOf(fset, d->rparen);
      if (rparenLine > lastLine + 1) {
        gosrc::TokenFile* tf = fset.file(d->rparen);
        gosrc::mergeLine(tf, rparenLine - 1);
      }
    }
    i++;
  }
  // Keep the file's own list of imports in step with the declarations.
  file->imports.truncate(0);
  for (gosrc::Decl* dd : file->decls) {
    auto* g = gosrc::as<GenDecl>(dd);
    if (g == nullptr || g->tok != gosrc::Token::IMPORT) continue;
    for (Spec* s : g->specs)
      if (auto* is = gosrc::as<ImportSpec>(s)) file->imports.push_back(arena, is);
  }
}

std::vector<std::string> importBreaks(const FileSet& fset, const File* file) {
  std::vector<std::string> breaks;
  for (const std::vector<ImportSpec*>& paragraph : gosrc::importsByParagraph(fset, file)) {
    int lastGroup = -1;
    for (size_t i = 0; i < paragraph.size(); i++) {
      std::string path = gosrc::importPathOf(paragraph[i]);
      int group = importGroup(path);
      // Only changes inside a paragraph count, as paragraphs are already set apart: "fmt", "os",
      // "github.com/a/b" gives one break, before "github.com/a/b".
      if (i > 0 && group != lastGroup) breaks.push_back(path);
      lastGroup = group;
    }
  }
  return breaks;
}

std::string addImportSpaces(std::string_view text, std::vector<std::string> breaks) {
  // Needs leading white space, so a one-line import "fmt" does not match; the optional word is a
  // local name, "_" and "." included.
  static const RE2 impLine("^\\s+(?:[\\w\\.]+\\s+)?\"(.+)\"");
  std::string out;
  out.reserve(text.size() + 16);
  bool inImports = false, done = false;
  size_t next = 0;  // the first break not yet placed
  bool tailTried = false;
  while (!text.empty()) {
    if (!tailTried && (done || next == breaks.size())) {
      // Nothing left to insert: when every line already ends as it must,
      // the rest goes in one piece.
      tailTried = true;
      // The line loop strips carriage returns and ends each line with a newline, so the shortcut
      // is open only to text it would copy unchanged.
      if (text.back() == '\n' && text.find('\r') == std::string_view::npos) {
        out.append(text);
        break;
      }
    }
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!inImports && !done && base::hasPrefix(line, "import")) {
      inImports = true;
    } else if (inImports && (base::hasPrefix(line, "var") || base::hasPrefix(line, "func") ||
                             base::hasPrefix(line, "const") || base::hasPrefix(line, "type"))) {
      inImports = false;
      done = true;
    }
    if (inImports && next < breaks.size()) {
      std::string path;
      if (RE2::PartialMatch(re2::StringPiece(line.data(), line.size()), impLine, &path) && path == breaks[next]) {
        out += '\n';
        next++;
      }
    }
    out.append(line);
    out += '\n';
  }
  return out;
}

}  // namespace imports
