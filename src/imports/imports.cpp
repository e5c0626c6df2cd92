#include "imports/imports.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include "base/filepath.h"
#include "base/fs.h"
#include "base/output.h"
#include "base/quote.h"
#include "base/stack.h"
#include "base/strings.h"
#include "loader/pkglist.h"
#include "imports/zstdlib.h"
#include "gobuild/context.h"
#include "gosrc/ast_walk.h"
#include "gosrc/chars.h"
#include "gosrc/import_edit.h"
#include "gosrc/parser.h"

namespace imports {

std::function<FoundImport(const std::string&, const SymbolSet&)> findImport = findImportGoPath;
std::function<std::optional<SymbolSet>(const std::string&)> loadExports = loadExportsGoPath;
std::function<std::optional<std::string>(const std::string&)> importPathToName = importPathToNameGoPath;

namespace {

// Bounds the directory reads of the index build.
loader::gate fsgate(8);

const std::unordered_map<std::string_view, std::string_view>& stdlib() {
  static const auto* table = [] {
    auto* m = new std::unordered_map<std::string_view, std::string_view>;
    m->reserve(stdlibTableSize);
    for (size_t i = 0; i < stdlibTableSize; i++) m->emplace(stdlibTable[i].key, stdlibTable[i].path);
    return m;
  }();
  return *table;
}

struct pkg {
  std::string importpath;
  std::string dir;
};

struct pkgIndex {
  std::mutex mu;
  std::map<std::string, std::vector<pkg>> m;  // by the name the package declares
};

pkgIndex& theIndex() {
  static pkgIndex* index = new pkgIndex;
  return *index;
}

std::once_flag pkgIndexOnce;

// Calls f on every node of the tree, parents first. The references of a
// large file are collected in one walk, so it goes without the inspect
// callback's std::function and its calls on leaving each node.
template <typename F>
void walkTree(gosrc::Node* n, F& f) {
  f(n);
  base::deepCall([&] { gosrc::forEachChild(n, [&](gosrc::Node* c) { walkTree(c, f); }); });
}

void loadPkg(loader::WaitGroup& wg, const std::string& root, const std::string& relPath) {
  std::string importpath = relPath;  // separators are "/" already
  std::string dir = base::filepath::join(root, importpath);
  fsgate.enter();
  base::Result<std::vector<base::DirEntry>> entries = base::readDir(dir);
  if (!entries.ok()) {
    fsgate.leave();
    return;
  }
  bool hasGo = false;
  for (const base::DirEntry& e : *entries) {
    const std::string& name = e.name;
    if (name.empty() || name[0] == '.' || (name[0] >= '0' && name[0] <= '9')) continue;
    if (base::hasSuffix(name, ".go")) hasGo = true;
    if (e.isDir()) {
      std::string child = importpath + "/" + name;
      loader::startTask(wg, [&wg, root, child] { loadPkg(wg, root, child); });
    }
  }
  if (hasGo) {
    std::string name = importPathToName(importpath).value_or(importPathToAssumedName(importpath));
    std::lock_guard<std::mutex> lock(theIndex().mu);
    theIndex().m[name].push_back(pkg{importpath, dir});
  }
  fsgate.leave();
}

void loadPkgIndex() {
  pkgIndex& index = theIndex();
  {
    std::lock_guard<std::mutex> lock(index.mu);
    index.m.clear();
  }
  loader::WaitGroup wg;
  std::vector<std::string> roots = gobuild::Default().SrcDirs();
  loadModuleIndex(&roots, [&index](const std::string& name, const std::string& importPath, const std::string& dir) {
    std::lock_guard<std::mutex> lock(index.mu);
    index.m[name].push_back(pkg{importPath, dir});
  });
  for (const std::string& root : roots) {
    fsgate.enter();
    base::Result<std::vector<base::DirEntry>> entries = base::readDir(root);
    fsgate.leave();
    if (!entries.ok()) {
      base::writeStderr(entries.error().message());
      continue;
    }
    for (const base::DirEntry& e : *entries) {
      if (!e.isDir()) continue;
      std::string child = e.name;
      loader::startTask(wg, [&wg, root, child] { loadPkg(wg, root, child); });
    }
  }
  wg.wait();
}

}  // namespace

std::string importPathToNameBasic(const std::string& importPath) {
  std::string_view p = importPath;
  while (!p.empty() && p.back() == '/') p.remove_suffix(1);
  if (p.empty()) return ".";
  size_t slash = p.rfind('/');
  return std::string(slash == std::string_view::npos ? p : p.substr(slash + 1));
}

namespace {

bool isIdentRune(int32_t r) { return r == '_' || gosrc::isLetterRune(r) || gosrc::isDigitRune(r); }

// The length of the leading run of s that can be part of an identifier.
size_t identPrefix(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    auto [r, n] = gosrc::decodeRune(s.substr(i));
    if (r == gosrc::RuneError || !isIdentRune(r)) break;
    i += static_cast<size_t>(n);
  }
  return i;
}

// "v" and a number of 2 or more: a major version of a module path.
bool isMajorVersion(std::string_view elem) {
  if (elem.size() < 2 || elem[0] != 'v' || elem[1] == '0') return false;
  for (char c : elem.substr(1))
    if (c < '0' || c > '9') return false;
  return elem != "v1";
}

// The last element of the path that names the package: a major version
// element names the one before it.
std::string_view nameElement(std::string_view p) {
  while (!p.empty() && p.back() == '/') p.remove_suffix(1);
  size_t slash = p.rfind('/');
  std::string_view elem = slash == std::string_view::npos ? p : p.substr(slash + 1);
  if (slash != std::string_view::npos && isMajorVersion(elem)) {
    p = p.substr(0, slash);
    slash = p.rfind('/');
    elem = slash == std::string_view::npos ? p : p.substr(slash + 1);
  }
  if (base::hasPrefix(p, "gopkg.in/")) {
    // gopkg.in/yaml.v3 and gopkg.in/user/pkg.v1.
    size_t dot = elem.rfind(".v");
    if (dot != std::string_view::npos && dot + 2 < elem.size() &&
        elem.find_first_not_of("0123456789", dot + 2) == std::string_view::npos)
      elem = elem.substr(0, dot);
  }
  return elem;
}

// The names the package behind an import path that cannot be found may
// declare: the assumed one, the element with what cannot be in an
// identifier left out, and the element's last identifier run.
std::set<std::string, std::less<>> possibleNames(const std::string& importPath) {
  std::set<std::string, std::less<>> names;
  names.insert(importPathToAssumedName(importPath));
  std::string_view elem = nameElement(importPath);
  std::string joined, run;
  while (!elem.empty()) {
    size_t n = identPrefix(elem);
    if (n > 0) {
      run = std::string(elem.substr(0, n));
      joined += run;
      elem.remove_prefix(n);
    } else {
      elem.remove_prefix(static_cast<size_t>(std::max(1, gosrc::decodeRune(elem).second)));
    }
  }
  names.insert(joined);
  names.insert(run);
  names.erase("");
  return names;
}

}  // namespace

std::optional<std::string> importPathToNameGoPath(const std::string& importPath) {
  // A standard package is named by its path's last element; a major
  // version (math/rand/v2) by the element before it.
  if (loader::isStdPkg(importPath)) return std::string(nameElement(importPath));
  if (std::optional<std::string> name = moduleImportName(importPath)) return *name;
  gobuild::Package p;
  if (!gobuild::Default().Import(p, importPath, "", 0) && !p.Name.empty()) return p.Name;
  return std::nullopt;
}

std::string importPathToAssumedName(const std::string& importPath) {
  std::string_view elem = nameElement(importPath);
  if (base::hasPrefix(elem, "go-")) elem.remove_prefix(3);
  return std::string(elem.substr(0, identPrefix(elem)));
}

bool findImportStdlib(const std::string& pkgName, const SymbolSet& symbols, std::string* importPath) {
  std::string path;
  for (const std::string& sym : symbols) {
    auto it = stdlib().find(pkgName + "." + sym);
    if (it == stdlib().end()) return false;
    if (!path.empty() && path != it->second) return false;
    path = std::string(it->second);
  }
  *importPath = path;
  return !path.empty();
}

std::optional<SymbolSet> loadExportsGoPath(const std::string& dir) {
  gobuild::Package p;
  if (base::Error err = gobuild::Default().ImportDir(p, dir, 0)) {
    if (!base::contains(err.message(), "no buildable Go source files in"))
      base::writeStderr("could not import " + base::quote(dir) + ": " + err.message() + "\n");
    return std::nullopt;
  }
  SymbolSet exports;
  std::vector<std::string> files = p.GoFiles;
  files.insert(files.end(), p.CgoFiles.begin(), p.CgoFiles.end());
  for (const std::string& name : files) {
    gosrc::FileSet fset;
    gosrc::ParseResult r = gosrc::parseFile(fset, base::filepath::join(dir, name), 0);
    if (!r.ok()) {
      base::writeStderr("could not parse " + base::quote(name) + ": " + r.err().message() + "\n");
      continue;
    }
    if (r.file->scope == nullptr) continue;
    for (const auto& [objName, obj] : r.file->scope->objects)
      if (gosrc::isExported(objName)) exports.insert(std::string(objName));
  }
  return exports;
}

FoundImport findImportGoPath(const std::string& pkgName, const SymbolSet& symbols) {
  FoundImport found;
  if (findImportStdlib(pkgName, symbols, &found.importPath)) return found;
  found.importPath.clear();

  std::call_once(pkgIndexOnce, loadPkgIndex);

  std::mutex candMu;
  std::unordered_map<std::string, SymbolSet> candidates;
  {
    pkgIndex& index = theIndex();
    std::lock_guard<std::mutex> lock(index.mu);
    std::vector<std::thread> tasks;
    auto it = index.m.find(pkgName);
    if (it != index.m.end()) {
      for (const pkg& p : it->second) {
        tasks.emplace_back([&candMu, &candidates, p] {
          std::optional<SymbolSet> exports = loadExports(p.dir);
          if (!exports) return;
          std::lock_guard<std::mutex> l(candMu);
          candidates[p.importpath] = std::move(*exports);
        });
      }
    }
    for (std::thread& t : tasks) t.join();
  }
  for (const std::string& sym : symbols) {
    for (auto it = candidates.begin(); it != candidates.end();) {
      if (it->second.count(sym) == 0) it = candidates.erase(it);
      else ++it;
    }
  }
  for (const auto& [path, _] : candidates)
    if (found.importPath.empty() || path.size() < found.importPath.size()) found.importPath = path;
  return found;
}

base::Result<std::vector<std::string>> fixImports(gosrc::FileSet& fset, gosrc::File* file) {
  if (gosrc::TokenFile* tf = fset.file(file->package)) setImportsFile(tf->name());
  // Local names of the imports, and the names each unresolved package
  // identifier is used with (an empty set once an import provides it).
  // An import whose package cannot be found goes by its assumed name, and
  // may provide any of its possible names (unresolved: name -> import).
  std::map<std::string, gosrc::ImportSpec*, std::less<>> decls;
  std::map<std::string, std::vector<gosrc::ImportSpec*>, std::less<>> unresolved;
  std::map<std::string, SymbolSet, std::less<>> refs;
  auto visit = [&](gosrc::Node* n) {
    if (auto* spec = gosrc::as<gosrc::ImportSpec>(n)) {
      std::string local;
      if (spec->name) {
        local = std::string(spec->name->name);
      } else {
        std::string_view p = spec->path ? spec->path->value : std::string_view();
        std::string path(base::trim(p, "\\\""));
        if (std::optional<std::string> name = importPathToName(path)) {
          local = *name;
        } else {
          local = importPathToAssumedName(path);
          for (const std::string& other : possibleNames(path)) unresolved[other].push_back(spec);
        }
      }
      decls[local] = spec;
    } else if (auto* sel = gosrc::as<gosrc::SelectorExpr>(n)) {
      auto* x = gosrc::as<gosrc::Ident>(sel->x);
      if (x != nullptr && x->obj == nullptr) {
        auto ref = refs.find(x->name);
        if (ref == refs.end()) ref = refs.emplace(std::string(x->name), SymbolSet{}).first;
        if (decls.find(x->name) == decls.end() && unresolved.find(x->name) == unresolved.end())
          ref->second.emplace(sel->sel->name);
      }
    }
  };
  walkTree(file, visit);

  // One search per missing package, all at once.
  struct Result {
    std::string ipath, name;
    base::Error err;
  };
  std::mutex mu;
  std::vector<Result> results;
  std::vector<std::thread> searches;
  for (const auto& [pkgName, symbols] : refs) {
    if (symbols.empty()) continue;
    searches.emplace_back([&, pkgName = pkgName, symbols = symbols] {
      FoundImport f = findImport(pkgName, symbols);
      std::lock_guard<std::mutex> lock(mu);
      results.push_back({f.importPath, f.rename ? pkgName : "", f.err});
    });
  }
  for (std::thread& t : searches) t.join();

  std::vector<std::string> added;
  for (const Result& r : results) {
    if (r.err) return r.err;
    if (r.ipath.empty()) continue;
    gosrc::addNamedImport(fset, file, r.name, r.ipath);
    added.push_back(r.ipath);
  }

  // Imports whose local name nothing refers to; "_" and "." always stay,
  // and so does "C", and an unresolved import with any possible name used.
  std::set<gosrc::ImportSpec*> mayBeUsed;
  for (const auto& [name, specs] : unresolved)
    if (refs.count(name)) mayBeUsed.insert(specs.begin(), specs.end());
  for (const auto& [local, spec] : decls) {
    if (refs.count(local) || local == "_" || local == "." || mayBeUsed.count(spec)) continue;
    std::string path = gosrc::importPathOf(spec);
    if (path == "C") continue;
    std::string_view name = spec->name ? spec->name->name : std::string_view();
    gosrc::deleteNamedImport(fset, file, &name, path);
  }
  return added;
}

}  // namespace imports
