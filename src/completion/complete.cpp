// The completion context: where in the file the cursor is (after a
// selector's dot, in a struct literal's keys, at a statement's start) and
// the names that fit there.
#include "completion/complete.h"

#include <optional>
#include <set>

#include "base/filepath.h"
#include "base/fs.h"
#include "completion/cursor_text.h"
#include "completion/members.h"
#include "gosrc/ast_walk.h"
#include "imports/zstdlib.h"
#include "gotypes/export_data.h"

namespace completion {

using gosrc::Node;
using gosrc::NodeKind;
using gosrc::Pos;
using gotypes::ObjKind;
using gotypes::Scope;

namespace {

constexpr const char* kStatementKeywords[] = {"break", "const",  "continue", "defer", "fallthrough",
                                               "for",   "go",     "goto",     "if",    "return",
                                               "select", "switch", "type",     "var"};

// The cursor file's text: the buffer given, else the file's content.
std::optional<std::string> cursorSource(const loader::FileCursor& cursor) {
  // The buffer wins over the disk, so unsaved edits are what the cursor's offsets are measured
  // against.
  if (cursor.src) return *cursor.src;
  base::Result<std::string> r = base::readFile(base::filepath::join(cursor.fileDir, cursor.fileName));
  if (!r.ok()) return std::nullopt;
  return std::move(*r);
}

// What the helpers below share about one request. complete fills it in order: the file and its
// scope first, then the package, the positions and blankTail, which holds reads.
struct Site {
  loader::PkgWalker& w;
  gotypes::Info& info;
  gosrc::File* file = nullptr;
  Scope* fileScope = nullptr;
  gotypes::Package* pkg = nullptr;  // the file's package (the external test package for its files)
  Pos pos = gosrc::NoPos;           // the cursor
  bool blankTail = false;           // only blanks follow the cursor
  int base = 0;                     // the file's first position
};

// The cursor's file among the checked ones, with its scope.
bool findFile(Site& s, const gosrc::TokenFile* tf) {
  for (const auto& [node, scope] : s.info.scopes) {
    if (node->kind != NodeKind::File) continue;
    // Files are told apart by their token file's address, so tf must come from the same file set
    // as the walker's.
    if (s.w.fset.file(node->pos()) != tf) continue;
    s.file = static_cast<gosrc::File*>(const_cast<Node*>(node));
    s.fileScope = scope;
    return true;
  }
  return false;
}

// An external test package has a package scope of its own, so the file scope's parent is looked up
// among the walker's packages; pkg is the answer when none matches.
gotypes::Package* packageOfScope(loader::PkgWalker& w, gotypes::Package* pkg, const Scope* scope) {
  if (pkg->scope == scope) return pkg;
  for (const auto& [name, p] : w.imported)
    if (p != nullptr && p->scope == scope) return p;
  return pkg;
}

// Whether [from, end) holds the cursor; with only blanks after the
// cursor, a block the parser closed at the end of the file ends there and
// holds it too.
bool holds(const Site& s, Pos from, Pos end) {
  // The end is exclusive: for a block from 10 to 20, a cursor at 20 is outside unless only blanks
  // follow it.
  return from <= s.pos && (s.pos < end || (s.pos == end && s.blankTail));
}

// The innermost scope holding the cursor. A function's scope spans its
// signature only, so its body is found in the syntax tree.
Scope* innermost(const Site& s) {
  // Two steps: the syntax walk picks the nearest function body, an inner function overwriting the
  // outer one met before it, and the loop then descends through that scope's nested blocks.
  Scope* at = s.fileScope;
  gosrc::inspect(s.file, [&](Node* n) {
    if (n == nullptr || n->pos() > s.pos || n->end() < s.pos) return false;
    gosrc::FuncType* type = nullptr;
    gosrc::BlockStmt* body = nullptr;
    if (n->kind == NodeKind::FuncDecl) {
      auto* f = static_cast<gosrc::FuncDecl*>(n);
      type = f->type, body = f->body;
    } else if (n->kind == NodeKind::FuncLit) {
      auto* f = static_cast<gosrc::FuncLit*>(n);
      type = f->type, body = f->body;
    }
    // The scope is recorded under the function's type node, not its body. The strict comparison
    // keeps a cursor just before the opening brace out of the body.
    if (type != nullptr && body != nullptr && body->lbrace < s.pos && holds(s, body->lbrace, body->end()))
      if (auto it = s.info.scopes.find(type); it != s.info.scopes.end()) at = it->second;
    return true;
  });
  for (bool deeper = true; deeper;) {
    deeper = false;
    for (Scope* c : at->children) {
      // Function scopes are skipped here because their span says nothing about their body; the
      // walk above has already entered the right one.
      if (!c->isFunc && holds(s, c->pos, c->end)) {
        at = c;
        deeper = true;
        break;
      }
    }
  }
  return at;
}

// Climbs from sc and stops at the file scope, so a cursor among top-level declarations yields
// false.
bool insideFunction(const Scope* sc, const Scope* fileScope) {
  for (; sc != nullptr && sc != fileScope; sc = sc->parent)
    if (sc->isFunc) return true;
  return false;
}

// The operand of the selector whose dot is at dot, as the parser kept it.
const gosrc::Expr* selectorOperand(const Site& s, Pos dot) {
  const gosrc::Expr* found = nullptr;
  gosrc::inspect(s.file, [&](Node* n) {
    if (n == nullptr || found) return false;
    if (n->pos() > dot || n->end() < dot) return false;
    if (n->kind == NodeKind::SelectorExpr) {
      auto* sel = static_cast<gosrc::SelectorExpr*>(n);
      // The operand must end exactly at the dot, which tells chained selectors apart: in a.b.c
      // with a at 10, the dot at 13 finds a.b and the dot at 11 finds a. With a blank before the
      // dot nothing matches, and afterDot falls back on the operand read from the text.
      if (sel->x != nullptr && sel->x->end() == dot) {
        found = sel->x;
        return false;
      }
    }
    return true;
  });
  return found;
}

// The struct literal whose element list holds the cursor, nearer than any
// block: nullptr when the cursor is elsewhere.
const gosrc::CompositeLit* enclosingLiteral(const Site& s) {
  const gosrc::CompositeLit* lit = nullptr;
  gosrc::inspect(s.file, [&](Node* n) {
    if (n == nullptr) return false;
    if (n->pos() > s.pos || n->end() < s.pos) return false;
    if (n->kind == NodeKind::CompositeLit) {
      auto* c = static_cast<gosrc::CompositeLit*>(n);
      // A literal without its closing brace still counts, as it is often unfinished while being
      // typed. Outer nodes come first, so the innermost literal is the last one stored.
      if (c->lbrace < s.pos && (c->rbrace == gosrc::NoPos || s.pos <= c->rbrace)) lit = c;
    } else if (n->kind == NodeKind::BlockStmt || n->kind == NodeKind::FuncLit) {
      // A block or function literal nearer to the cursor cancels the literal around it: inside the
      // body in T{f: func() { }} statements are being typed, not keys.
      if (n->pos() < s.pos && s.pos < n->end()) lit = nullptr;
    }
    return true;
  });
  return lit;
}

// Uses are asked before definitions; a null result means the checker recorded no object for the
// identifier.
gotypes::Object* objectOf(const Site& s, const gosrc::Ident* id) {
  if (auto it = s.info.uses.find(id); it != s.info.uses.end()) return it->second;
  if (auto it = s.info.defs.find(id); it != s.info.defs.end()) return it->second;
  return nullptr;
}

// The one standard package that goimports' table knows by name.
std::string standardPackageNamed(std::string_view name) {
  std::string found;
  // The dot closes the name, so "fmt." matches the entry "fmt.Println" but not one of a package
  // whose name merely starts with fmt.
  std::string key = std::string(name) + ".";
  for (size_t i = 0; i < imports::stdlibTableSize; i++) {
    const imports::StdlibEntry& e = imports::stdlibTable[i];
    if (std::string_view(e.key).substr(0, key.size()) != key) continue;
    // Entries with different paths make the name ambiguous, and the empty result then offers
    // nothing rather than an arbitrary import.
    if (!found.empty() && found != e.path) return "";
    found = e.path;
  }
  return found;
}

gotypes::Package* loadPackage(loader::PkgWalker& w, const std::string& path) {
  // Export data is tried first and used only when complete; otherwise the package is imported
  // through the walker. A failure gives nullptr, which packageMembers turns into an empty list.
  if (w.isBinaryPkg(path)) {
    base::Result<gotypes::Package*> bin =
        gotypes::readExportData(path, w.context.GOROOT, w.context.GOOS + "_" + w.context.GOARCH, w.gcimporter);
    if (bin.ok() && (*bin)->complete) return *bin;
  }
  loader::PkgConfig conf;
  // Only the package's declarations are needed for its members, so function bodies are left
  // unchecked.
  conf.IgnoreFuncBodies = conf.AllowBinary = true;
  base::Result<gotypes::Package*> r = w.Import("", path, conf);
  return r.ok() ? *r : nullptr;
}

std::vector<Candidate> unimportedMembers(const Site& s, std::string_view name) {
  std::string path = standardPackageNamed(name);
  if (path.empty()) return {};
  std::vector<Candidate> out = packageMembers(loadPackage(s.w, path), s.pkg);
  // The path marks each candidate as needing an import, which jsonText writes as "import".
  for (Candidate& c : out) c.importPath = path;
  return out;
}

// Settles what stands before the dot, from the most specific case to the least: an unimported
// package, an imported one, a type name, any other expression by its recorded type, and last a
// variable known only from the text.
std::vector<Candidate> afterDot(const Site& s, const CursorText& t, Scope* scope) {
  const gosrc::Expr* x = selectorOperand(s, s.base + t.dotOffset);
  gotypes::Object* obj = nullptr;
  if (x != nullptr && x->kind == NodeKind::Ident) {
    obj = objectOf(s, static_cast<const gosrc::Ident*>(x));
  } else if (x == nullptr && !t.operand.empty()) {
    // The parser kept no selector here, so the name read from the text is resolved in the scope at
    // the cursor.
    obj = scope->lookupParent(t.operand, s.pos, nullptr);
  }
  bool plainName = (x == nullptr && !t.operand.empty()) || (x != nullptr && x->kind == NodeKind::Ident);
  // Only a plain name that resolves nowhere is taken for a missing import; a variable or type in
  // scope named like a standard package keeps its own meaning.
  if (obj == nullptr && plainName && scope->lookupParent(t.operand, s.pos, nullptr) == nullptr)
    return unimportedMembers(s, t.operand);
  if (obj != nullptr && obj->kind == ObjKind::PkgName)
    return packageMembers(static_cast<gotypes::PkgName*>(obj)->imported, s.pkg);
  if (obj != nullptr && obj->kind == ObjKind::TypeName) return typeMembers(obj->type, s.pkg);
  if (x != nullptr) {
    auto it = s.info.types.find(x);
    if (it == s.info.types.end() || it->second.type == nullptr) return {};
    const gotypes::TypeAndValue& tv = it->second;
    // A type written as an expression, such as (*T), has method expressions after its dot, not
    // fields.
    if (tv.mode == gotypes::Mode::TypeExpr) return typeMembers(tv.type, s.pkg);
    if (tv.mode == gotypes::Mode::Invalid || tv.mode == gotypes::Mode::NoValue) return {};
    // Only a variable is addressable, so it alone also gets the methods declared on the pointer; a
    // call's result, for instance, does not.
    return valueMembers(tv.type, tv.mode == gotypes::Mode::Variable, s.pkg);
  }
  if (obj != nullptr && obj->kind == ObjKind::Var) return valueMembers(obj->type, true, s.pkg);
  return {};
}

// Every name in scope at the cursor, the innermost of each name.
std::vector<Candidate> scopeNames(const Site& s, Scope* scope) {
  std::vector<Candidate> out;
  std::set<std::string_view> seen;
  const Scope* pkgScope = s.fileScope->parent;
  for (const Scope* sc = scope; sc != nullptr; sc = sc->parent) {
    // The file, package and universe scopes are not local: their names can be used before the
    // place where they are declared, so the position checks below leave them alone.
    bool local = sc != s.fileScope && sc != pkgScope && sc->parent != nullptr;
    for (const gotypes::Object* obj : sc->elems) {
      if (obj->name == "_" || obj->name.empty()) continue;
      // A local name counts only once its scope has begun. These checks come before the name is
      // marked as seen, so a later local does not hide an outer object of the same name that is
      // still visible here.
      if (local && obj->scopePos != gosrc::NoPos && obj->scopePos > s.pos) continue;
      if (local && obj->pos != gosrc::NoPos && obj->pos >= s.pos) continue;
      // Go does not let code refer to an init function.
      if (sc == pkgScope && obj->kind == ObjKind::Func && obj->name == "init") continue;
      // The walk goes outward, so the first object of a name is the one that shadows the rest.
      if (!seen.insert(obj->name).second) continue;
      out.push_back(candidateOf(obj));
    }
  }
  return out;
}

}  // namespace

std::vector<Candidate> complete(loader::PkgWalker& w, gotypes::Package* pkg, gotypes::Info& info,
                                const loader::FileCursor& cursor) {
  if (pkg == nullptr || cursor.pos == gosrc::NoPos) return {};
  const gosrc::TokenFile* tf = w.fset.file(cursor.pos);
  // A cursor one past the last position of a file may belong to no file, so the position before it
  // is tried.
  if (tf == nullptr) tf = w.fset.file(cursor.pos - 1);
  if (tf == nullptr) return {};
  Site s{w, info};
  if (!findFile(s, tf)) return {};
  s.pkg = packageOfScope(w, pkg, s.fileScope->parent);
  s.pos = cursor.pos;
  s.base = tf->base();
  // Past the end of the file, or in the package clause, nothing is typed.
  if (cursor.cursorPos > tf->size() || s.file->name == nullptr || s.pos <= s.file->name->end()) return {};

  std::optional<std::string> text = cursorSource(cursor);
  if (!text) return {};
  const std::string& src = *text;
  // Positions count from the file's base and text offsets from 0: with a base of 100, position 112
  // is offset 12. afterDot adds the base again for the dot.
  CursorText t = readCursorText(src, s.pos - s.base);
  // This must be set before innermost runs, as it decides whether a block ending at the cursor
  // still holds it.
  s.blankTail = src.find_first_not_of(" \t\r\n", t.offset) == std::string::npos;
  if (t.number || t.quoted) return {};
  Scope* scope = innermost(s);

  std::vector<Candidate> all;
  if (t.afterDot) {
    all = afterDot(s, t, scope);
  } else {
    // Field names are offered only where a new element can start, after "{" or ","; past a key's
    // colon only the names in scope fit.
    const gosrc::CompositeLit* lit = t.elementStart ? enclosingLiteral(s) : nullptr;
    if (lit != nullptr) {
      if (auto it = info.types.find(lit); it != info.types.end())
        all = literalFields(it->second.type, s.pkg);
    }
    // Names in scope are added beside the fields, since an element may also be a value without a
    // key.
    std::vector<Candidate> names = scopeNames(s, scope);
    all.insert(all.end(), names.begin(), names.end());
    // The opening brace of a literal also sets lineStart, so the literal has to be ruled out
    // before statement keywords are offered.
    if (lit == nullptr && t.lineStart && insideFunction(scope, s.fileScope))
      for (const char* k : kStatementKeywords) all.push_back({"keyword", k, "", "", ""});
  }
  return rank(std::move(all), t.prefix);
}

namespace {

// The package of arg loaded for completion, and its candidates at cursor.
base::Result<std::vector<Candidate>> loadAndComplete(const gobuild::Context& context, const std::string& arg,
                                                     loader::FileCursor& cursor) {
  loader::PkgWalker w(context);
  loader::PkgConfig conf;
  conf.AllowBinary = conf.WithTestFiles = true;
  gotypes::Info info;
  info.recordTypes = info.recordScopes = true;
  // complete reads types, scopes, definitions and uses, so selections and implicit objects are not
  // recorded.
  info.recordSelections = info.recordImplicits = false;
  conf.Cursor = &cursor;
  conf.Info = &info;
  base::Result<gotypes::Package*> pkg = w.Import("", arg, conf);
  if (!pkg.ok()) return pkg.error();
  if (*pkg == nullptr) return base::Error("<nil>");
  return complete(w, *pkg, info, cursor);
}

}  // namespace

base::Result<std::vector<Candidate>> completeInPackage(const gobuild::Context& context, const std::string& arg,
                                                       loader::FileCursor cursor) {
  base::Result<std::vector<Candidate>> first = loadAndComplete(context, arg, cursor);
  // Only a load that succeeded with no candidates is tried again; a package error goes straight to
  // the caller.
  if (!first.ok() || !first->empty() || cursor.fileDir.empty()) return first;
  std::optional<std::string> text = cursorSource(cursor);
  if (!text) return first;
  std::string src = std::move(*text);
  std::string closers = openBrackets(src, cursor.cursorPos);
  if (closers.empty() || cursor.cursorPos > static_cast<int>(src.size())) return first;
  loader::FileCursor again = cursor;
  // The closers go in at the cursor, so cursorPos stays valid: for "f(x." the text becomes "f(x.)"
  // with the cursor still after the dot.
  again.src = src.insert(cursor.cursorPos, closers);
  // The old position belongs to the first load's file set, so it is cleared for the second load to
  // find anew.
  again.pos = gosrc::NoPos;
  base::Result<std::vector<Candidate>> second = loadAndComplete(context, arg, again);
  // If the second load fails, the empty first result stands, so the retry cannot turn a success
  // into an error.
  return second.ok() ? second : first;
}

}  // namespace completion
