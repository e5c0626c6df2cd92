// Package loading for the API walker: find, select, parse, record, walk the
// imports first, and share a package between contexts that build the same
// files.
#include <algorithm>
#include <optional>
#include <set>

#include "base/filepath.h"
#include "base/fmt.h"
#include "base/fs.h"
#include "base/log.h"
#include "base/output.h"
#include "base/quote.h"
#include "base/strings.h"
#include "goapi/walker.h"
#include "gobuild/module_resolve.h"
#include "gobuild/package.h"
#include "gosrc/parser.h"

namespace goapi {

using namespace gosrc;

namespace {

// A suffix outside these two lists counts as a plain word: x_arm64.go makes isOSArchFile return
// false, so its package gets the plain shared key and the builtFiles comparison in WalkPackageDir
// has to keep differing contexts apart.
const char* const kKnownOS[] = {"darwin", "freebsd", "linux", "netbsd", "openbsd", "plan9", "windows"};
const char* const kKnownArch[] = {"386", "amd64", "arm"};

bool inList(const char* const* b, const char* const* e, std::string_view s) {
  return std::find_if(b, e, [&](const char* x) { return s == x; }) != e;
}
bool knownOS(std::string_view s) { return inList(std::begin(kKnownOS), std::end(kKnownOS), s); }
bool knownArch(std::string_view s) { return inList(std::begin(kKnownArch), std::end(kKnownArch), s); }

}  // namespace

// sys_linux_amd64_test.go is cut at the first dot, split into sys, linux, amd64 and test, loses
// test, and then needs both GOOS linux and GOARCH amd64. sys_linux.go needs the GOOS alone. False
// means either another platform's suffix or no platform suffix.
bool isOSArchFile(const gobuild::Context& ctx, const std::string& fileName) {
  size_t dot = fileName.find('.');
  std::string rest = dot == std::string::npos ? fileName : fileName.substr(0, dot);
  std::vector<std::string_view> l = base::split(rest, "_");
  if (!l.empty() && l.back() == "test") l.pop_back();
  size_t n = l.size();
  if (n >= 2 && knownOS(l[n - 2]) && knownArch(l[n - 1])) return l[n - 2] == ctx.GOOS && l[n - 1] == ctx.GOARCH;
  if (n >= 1 && knownOS(l[n - 1])) return l[n - 1] == ctx.GOOS;
  if (n >= 1 && knownArch(l[n - 1])) return l[n - 1] == ctx.GOARCH;
  return false;
}

// Duplicates are kept, in source order. "C" is dropped because it is cgo's pseudo-package and has
// no directory to walk.
std::vector<std::string> Walker::fileDeps(File* f) {
  std::vector<std::string> deps;
  for (ImportSpec* is : f->imports) {
    if (is->path == nullptr) continue;
    auto p = base::unquote(is->path->value);
    if (!p.ok())
      base::fatal(base::sprintf("error unquoting import string %q: %v", is->path->value, p.error().message()));
    if (*p != "C") deps.push_back(*p);
  }
  return deps;
}

// curPackage and curPackageName must already be set, since the names are filed under them.
// Whatever is neither a struct nor an interface goes to types, so a lookup of a struct name in
// types finds nothing; isType depends on that split.
void Walker::recordTypes(File* f) {
  for (Decl* d : f->decls) {
    GenDecl* g = as<GenDecl>(d);
    if (g == nullptr || g->tok != Token::TYPE) continue;
    for (Spec* s : g->specs) {
      TypeSpec* ts = as<TypeSpec>(s);
      if (ts == nullptr || ts->name == nullptr || ts->type == nullptr) continue;
      std::string N(ts->name->name);
      if (auto* it = as<InterfaceType>(ts->type)) {
        curPackage->interfaces[N] = it;
        if (isExtractName(N)) interfaces[PkgSymbol{curPackageName, N}] = it;
      } else if (auto* st = as<StructType>(ts->type)) {
        curPackage->structs[N] = st;
      } else {
        curPackage->types[N] = ts->type;
      }
    }
  }
}

// A function is stored under its own name and a method under its receiver's base type, so Len on
// Buffer becomes Buffer.Len, the form lookupCall builds. A receiver qualified by a package is
// skipped, because Go allows methods only on types of the same package.
void Walker::peekFuncDecl(FuncDecl* fd) {
  std::string key(fd->name->name);
  Expr* recv = nullptr;
  if (fd->recv) {
    if (fd->recv->list.empty()) return;
    recv = fd->recv->list[0]->type;
    auto [base, qualified] = baseTypeName(recv);
    if (qualified) return;
    key = base + "." + key;
  }
  curPackage->functions[key] = TypeMethod{key, funcSigString(fd->type), fd->type, fd->pos(), recv};
}

// Three kinds of name arrive here. Local and absolute paths are read at once and then walked under
// the name of their package clause; any other import path is first resolved to a directory and
// keeps the path as its name.
void Walker::WalkPackage(const std::string& name, const std::string& importerDir) {
  gobuild::Package info;
  if (gobuild::isLocalImport(name)) {
    auto wd = base::getwd();
    if (!wd.ok()) {
      logv(wd.error().message());
      return;
    }
    std::string dir = base::filepath::join(*wd, name);
    if (base::Error err = context->ImportDir(info, dir, 0, &sources)) {
      logv(err.message());
      return;
    }
  } else if (base::filepath::isAbs(name)) {
    if (base::Error err = gobuild::Default().ImportDir(info, name, 0, &sources)) logv(err.message());
  } else {
    // Inside a module, import paths resolve from the working directory.
    if (!moduleWorkDir) moduleWorkDir = gobuild::workDirInModule(gobuild::Default());
    // Outside a module moduleWorkDir is empty and the importer's directory decides, so it belongs
    // in the key of located: one import path may resolve differently for two importers.
    std::string srcDir = moduleWorkDir->empty() ? importerDir : *moduleWorkDir;
    auto at = located.find({name, srcDir});
    if (at == located.end()) {
      gobuild::Package found;
      // FindOnly yields just the directory. The null info passed on below makes WalkPackageDir
      // select the files for the current context, so one located entry serves all contexts. A
      // failure is stored too, and later imports log it without searching again.
      base::Error err = gobuild::Default().Import(found, name, srcDir, gobuild::FindOnly);
      at = located.emplace(std::pair{name, srcDir}, err ? base::Result<std::string>(err) : found.Dir).first;
    }
    if (!at->second.ok()) {
      logv(at->second.error().message());
      return;
    }
    WalkPackageDir(name, *at->second, nullptr);
    return;
  }
  // From here on the package is known by its declared name, so the wanted mark and the cursor's
  // package must move along, or the isWanted and cursor checks in WalkPackageDir would miss it.
  std::string D = info.Name;
  if (auto it = wantedPkg.find(name); it != wantedPkg.end() && it->second) {
    wantedPkg.erase(it);
    wantedPkg[D] = true;
  }
  if (cursorInfo && cursorInfo->pkg == name) cursorInfo->pkg = D;
  WalkPackageDir(D, info.Dir.empty() ? name : info.Dir, &info);
}

static bool isWanted(const Walker& w, const std::string& name) {
  auto it = w.wantedPkg.find(name);
  return it != w.wantedPkg.end() && it->second;
}

void Walker::WalkPackageDir(const std::string& name, const std::string& dir, const gobuild::Package* info) {
  // State is kept per context and name. Finding Loading here means the walk came back to a package
  // whose imports are still being walked.
  std::string ctxKey = ctxName + name;
  LoadState st = NotLoaded;
  if (auto it = packageState.find(ctxKey); it != packageState.end()) st = it->second;
  if (st == Loading) base::fatal(base::sprintf("import cycle loading package %q?", name));
  if (st == Loaded) return;
  packageState[ctxKey] = Loading;
  selectorFullPkg[name] = name;
  // Marks the key Loaded on every return, including the early ones for a shared package or an
  // empty file list.
  struct Done {
    Walker& w;
    std::string key;
    ~Done() { w.packageState[key] = Loaded; }
  } done{*this, ctxKey};

  std::string expected = lastPathElement(withoutMajorVersion(name));
  gobuild::Package described;
  if (info == nullptr) {
    context->ImportDir(described, dir, 0, &sources);
    info = &described;
  }

  std::vector<std::string> builtFiles = info->GoFiles;
  builtFiles.insert(builtFiles.end(), info->CgoFiles.begin(), info->CgoFiles.end());
  std::string shareKey = name;
  // A context that builds none of the package's files has nothing to share.
  bool buildsFiles = !info->GoFiles.empty() || !info->CgoFiles.empty();
  if (!ctxName.empty() && buildsFiles) {
    // With cgo enabled, a package with cgo files stays private to its context.
    if (!info->CgoFiles.empty() && context->CgoEnabled) {
      shareKey = ctxKey;
    } else {
      Package* p = nullptr;
      bool osArch = std::any_of(info->GoFiles.begin(), info->GoFiles.end(),
                                [&](const std::string& f) { return isOSArchFile(*context, f); });
      if (osArch) {
        // For linux and amd64 the key becomes linux-amd64:name, so contexts that differ in
        // something else can still share. If no package is found under the chosen key, this walk
        // records the one that later contexts find.
        shareKey = context->GOOS + "-" + context->GOARCH + ":" + name;
        p = findPackageOSArch(name);
      } else {
        p = findPackage(name);
      }
      // Constraint comments can select other files than the file names
      // tell; a package is shared only by contexts that build the same files.
      if (p && p->builtFiles != builtFiles) {
        p = nullptr;
        shareKey = ctxKey;
      }
      if (p) {
        // The parse loop that normally walks the imports is skipped for a shared package, so its
        // recorded deps are followed here.
        if (opt.importParser) {
          std::vector<std::string> deps = p->deps;
          for (const std::string& d : deps)
            if (!packageState.count(d)) WalkPackage(d, dir);
        }
        packageMap[ctxKey] = p;
        return;
      }
    }
  }

  std::vector<std::string> files = info->GoFiles;
  files.insert(files.end(), info->CgoFiles.begin(), info->CgoFiles.end());
  bool cursorHere = cursorInfo && cursorInfo->pkg == name;
  // A cursor in an external test file: that package is walked once this one
  // is recorded, since it reads this one's declarations.
  std::optional<gobuild::Package> xtest;
  if (cursorHere) {
    files.insert(files.end(), info->TestGoFiles.begin(), info->TestGoFiles.end());
    for (const std::string& x : info->XTestGoFiles) {
      if (x != cursorInfo->file) continue;
      xtest.emplace();
      xtest->Name = name + "_test";
      xtest->Dir = dir;
      xtest->GoFiles = info->XTestGoFiles;
      cursorInfo->pkg = name + "_test";
      // Its unexported names are recorded as a wanted package's are.
      wantedPkg[name + "_test"] = true;
      break;
    }
    // Moving the cursor to the external test package makes this false, so the present package is
    // recorded in full instead of answering the lookup.
    cursorHere = cursorInfo->pkg == name;
  }
  // Destructors run in reverse order: ShareDone first, then this walk, then Done. The shared key
  // is therefore Loaded when the test package starts, and the walk also happens when the package
  // has no files of its own.
  struct XTestWalk {
    Walker& w;
    const std::string& name;
    const std::string& dir;
    std::optional<gobuild::Package>& xt;
    ~XTestWalk() {
      if (xt) w.WalkPackageDir(name + "_test", dir, &*xt);
    }
  } xtestWalk{*this, name, dir, xtest};
  if (files.empty()) {
    logv("no Go source files in " + dir);
    return;
  }

  auto owned_ = std::make_unique<Package>();
  Package* pkg = owned_.get();
  owned.push_back(std::move(owned_));
  pkg->apkgName = expected;
  // Test files added for a cursor are left out, so the comparison between contexts sees only what
  // a build selects.
  pkg->builtFiles = builtFiles;
  for (const std::string& F : files) {
    std::string path = base::filepath::join(dir, F);
    // Nothing here reads the file-scope resolver's objects (the cursor
    // lookup keeps scopes of its own), so the parse skips that pass.
    ParseResult r;
    if (cursorInfo && cursorInfo->pkg == name && cursorInfo->file == F && cursorInfo->std)
      r = parseFile(fset, path, cursorInfo->src, SkipObjectResolution);
    else
      r = parseFile(fset, path, SkipObjectResolution);
    // A parse error is logged, but a partial tree is still used as long as its package clause
    // matches.
    if (!r.ok()) logv(base::sprintf("error parsing package %s, file %s: %v", name, F, r.err().message()));
    File* f = r.file;
    if (f == nullptr || f->name == nullptr || f->name->name != expected) continue;
    TokenFile* tf = fset.file(f->package);
    pkg->files[F] = f;
    if (opt.importParser) {
      for (const std::string& d : fileDeps(f)) {
        // Two files importing the same path add it twice; the packageState check stops a second
        // walk once the path is listed there.
        pkg->deps.push_back(d);
        if (!packageState.count(d)) WalkPackage(d, dir);
      }
    }
    if (opt.showPos && isWanted(*this, name) && tf) {
      std::string line = base::sprintf("pos %s%s%s%s%d%s%d\n", name, sep, path, sep, tf->base(), sep, tf->size());
      if (writePosLine) writePosLine(line);
      else base::out().write(line);
    }
  }

  struct ShareDone {
    Walker& w;
    std::string key;
    bool on;
    ~ShareDone() {
      if (on) w.packageState[key] = Loaded;
    }
  } shareDone{*this, shareKey, shareKey != ctxKey};
  if (shareKey != ctxKey) packageState[shareKey] = Loading;

  logv(base::sprintf("package %s => %s, %v", ctxKey, shareKey, isWanted(*this, shareKey)));
  // The imports were walked inside the loop above and each set curPackage, curPackageName and
  // constDep for itself, so this package's values can be set only now. Each return below must call
  // pop.
  auto pop = pushScope("pkg " + name);
  curPackageName = shareKey;
  constDep.clear();
  pkg->name = name;
  pkg->dir = dir;
  pkg->sep = sep;
  const std::string gorootSrc = base::filepath::join(context->GOROOT, "src") + "/";
  // The trailing slash keeps a sibling such as /go/srcx from matching /go/src.
  pkg->inGoRoot = info->Goroot || (!context->GOROOT.empty() && base::hasPrefix(dir, gorootSrc));
  curPackage = pkg;
  packageMap[shareKey] = pkg;
  packageMap[ctxKey] = pkg;

  // Types of all files come first, then function signatures, then the full walk, so a file can
  // refer to declarations in another whatever their order.
  for (auto& [fname, f] : pkg->files) recordTypes(f);
  for (auto& [fname, f] : pkg->files)
    for (Decl* d : f->decls)
      if (auto* fd = as<FuncDecl>(d))
        if (fd->name && isExtract(std::string(fd->name->name))) peekFuncDecl(fd);
  for (auto& [fname, f] : pkg->files) walkFile(f);
  resolveConstantDeps();

  if (cursorHere) {
    // The lookup replaces the listing of this package's functions.
    runCursorLookup(pkg);
    pop();
    return;
  }
  bool wanted = isWanted(*this, name);
  pkg->dpkg = readDocPackage(*this, *pkg, opt.allDecls && wanted, opt.allMethods);
  if (wanted) {
    // A copy, so adding the functions listed under each type leaves the doc package unchanged.
    std::vector<FuncDecl*> funcs = pkg->dpkg->funcs;
    for (const DocType& t : pkg->dpkg->types) {
      funcs.insert(funcs.end(), t.funcs.begin(), t.funcs.end());
      for (FuncDecl* m : t.methods) walkFuncDecl(m);
    }
    for (FuncDecl* fd : funcs) walkFuncDecl(fd);
  }
  pop();
}

}  // namespace goapi
