// The package walker: locates packages through the build context, parses
// their files once per run and type-checks them with their imports, from
// compiled export data where that is allowed and readable.
#include "loader/walker.h"

#include <sys/stat.h>

#include <algorithm>

#include "base/exit.h"
#include "base/filepath.h"
#include "base/fs.h"
#include "base/log.h"
#include "base/quote.h"
#include "base/strings.h"
#include "gobuild/module_resolve.h"
#include "gosrc/parser.h"
#include "gotypes/export_data.h"
#include "loader/go14.h"
#include "loader/language_version.h"
#include "loader/pkglist.h"

namespace loader {

PkgWalker::PkgWalker(const gobuild::Context& ctx) : context(ctx) {
  imported["unsafe"] = gotypes::unsafePackage();
  gcimporter["unsafe"] = gotypes::unsafePackage();
}

// Roots of the Go 1.4 era generated the runtime's zgoos_$GOOS.go and
// zgoarch_$GOARCH.go at build time, so a source tree lacks them; later
// roots ship those constants in files of their own packages
// (runtime/internal/sys, then internal/goos and internal/goarch), which are
// read as they are.
std::vector<std::pair<std::string, std::string>> PkgWalker::runtimeGeneratedFiles(const std::string& runtimeDir) const {
  std::string src = base::filepath::join(context.GOROOT, "src");
  if (base::isDir(base::filepath::join(src, "internal/goos")) ||
      base::isDir(base::filepath::join(src, "runtime/internal/sys")))
    return {};
  std::vector<std::pair<std::string, std::string>> out;
  std::string goos = "zgoos_" + context.GOOS + ".go", goarch = "zgoarch_" + context.GOARCH + ".go";
  if (!base::exists(base::filepath::join(runtimeDir, goos)))
    out.emplace_back(goos, "package runtime; const theGoos = `" + context.GOOS + "`");
  if (!base::exists(base::filepath::join(runtimeDir, goarch)))
    out.emplace_back(goarch, "package runtime; const theGoarch = `" + context.GOARCH + "`");
  return out;
}

bool PkgWalker::isBinaryPkg(const std::string& path) const { return isStdPkg(path); }

base::Result<gobuild::Package> PkgWalker::importPath(const std::string& path, unsigned mode, const std::string& srcDir) {
  gobuild::Package p;
  base::Error err;
  if (base::filepath::isAbs(path)) {
    err = context.ImportDir(p, path, mode | gobuild::ModuleDirs);
  } else if (isStdPkg(path)) {
    err = ImportStdPkg(context, path, mode, p);
  } else {
    // Outside modules the importer's directory is not passed on, so vendor
    // trees stay unsearched as before. A path from the command line
    // resolves from the working directory.
    std::string from = srcDir.empty() ? gobuild::workDirInModule(context) : srcDir;
    auto modules = gobuild::modulesFor(context, from);
    bool inModule = !modules.ok() || *modules != nullptr;
    err = context.Import(p, path, inModule || (searchVendor && !srcDir.empty()) ? from : "", mode);
  }
  if (err) return err;
  return p;
}

std::pair<gosrc::File*, base::Error> PkgWalker::parseFile(
    const std::string& dir, const std::string& file, const std::optional<std::string>& src,
    const std::function<void(const gosrc::SyntaxError&)>& onSyntaxError) {
  std::string path = base::filepath::join(dir, file);
  if (auto it = parsedFileCache.find(path); it != parsedFileCache.end()) return {it->second, base::Error()};

  // The runtime's generated files for the target system, made up here for
  // roots that generated them at build time (see runtimeGeneratedFiles).
  std::string generated;
  if (auto g = generatedFiles.find(path); g != generatedFiles.end()) generated = g->second;
  if (!generated.empty()) {
    gosrc::ParseResult r = gosrc::parseFile(fset, path, generated, 0);
    if (!r.ok()) base::fatal("incorrect generated file: " + r.err().message());
    parsedFileCache[path] = r.file;
    return {r.file, base::Error()};
  }

  // The checker resolves names itself; the parser's file-scope resolution
  // would only cost time.
  const auto mode = gosrc::AllErrors | gosrc::SkipObjectResolution;
  gosrc::ParseResult r = src ? gosrc::parseFile(fset, path, *src, mode) : gosrc::parseFile(fset, path, mode);
  if (onSyntaxError)
    for (const gosrc::SyntaxError& e : r.errors) onSyntaxError(e);
  if (!r.ok()) return {r.file, r.err()};
  parsedFileCache[path] = r.file;
  return {r.file, base::Error()};
}

base::Result<gotypes::Package*> PkgWalker::Import(const std::string& parentDir, std::string name,
                                                  const PkgConfig& conf) {
  if (base::hasPrefix(name, ".") && !parentDir.empty()) name = base::filepath::join(parentDir, name);
  if (auto it = imported.find(name); it != imported.end()) {
    if (it->second == &importing) return base::Error("cycle importing package " + base::quote(name));
    return it->second;
  }
  if (verbose) base::logLine("parser pkg " + name);

  // A query's dependencies come from the manifest of an earlier one, or
  // what they look at is recorded for the next.
  bool query = parentDir.empty() && conf.Cursor != nullptr && pkgcache::PackageCache::process().enabled();
  if (query && !recorder_) recorder_ = std::make_unique<pkgcache::PathRecorder>();
  base::Result<gobuild::Package> located = importPath(name, 0, parentDir);
  if (!located.ok()) return located.error();
  const gobuild::Package& bp = *located;
  if (query && fromManifest(bp, conf)) recorder_.reset();

  imported[name] = &importing;
  std::string path = bp.ImportPath == "." ? bp.Name : bp.ImportPath;

  std::vector<std::string> names = bp.GoFiles;
  names.insert(names.end(), bp.CgoFiles.begin(), bp.CgoFiles.end());
  if (conf.WithTestFiles) names.insert(names.end(), bp.TestGoFiles.begin(), bp.TestGoFiles.end());
  if (name == "runtime") {
    for (auto& [z, text] : runtimeGeneratedFiles(bp.Dir)) {
      if (std::find(names.begin(), names.end(), z) == names.end()) names.push_back(z);
      generatedFiles[base::filepath::join(bp.Dir, z)] = text;
    }
  }

  std::string goVersion = languageVersion(context, bp, parentDir);

  // A dependency checked as dependencies are comes from the package cache
  // when its entry is valid.
  pkgcache::Inputs cacheIn;
  pkgcache::Key cacheKey;
  bool cacheable = !parentDir.empty() && conf.Info == nullptr && conf.Cursor == nullptr && !conf.WithTestFiles &&
                   conf.IgnoreFuncBodies && pkgcache::PackageCache::process().enabled();
  if (cacheable) {
    if (gotypes::Package* hit = fromCache(bp, path, names, goVersion, &cacheIn, &cacheKey)) {
      if (verbose) base::logLine("cached pkg " + name);
      loaded_.push_back({name, path, bp.Dir, hit->name, cacheKey, ids_[hit], false});
      imported[name] = hit;
      return hit;
    }
    cacheable = !cacheIn.importPath.empty();
  }

  base::Error pending;
  bool broken = false;
  auto parseAll = [&](const std::vector<std::string>& list, std::vector<gosrc::File*>& out) {
    for (const std::string& f : list) {
      std::optional<std::string> src;
      bool isCursorFile = conf.Cursor != nullptr && f == conf.Cursor->fileName;
      if (isCursorFile) src = conf.Cursor->src;
      auto [tree, err] = parseFile(bp.Dir, f, src, conf.onSyntaxError);
      if (isCursorFile && tree != nullptr) {
        gosrc::TokenFile* tf = fset.file(tree->pos());
        if (tf == nullptr && !fset.files().empty()) tf = fset.files().back();
        // An offset past the end of the file points just beyond it, where
        // no identifier is.
        if (tf) conf.Cursor->pos = tf->base() + std::min(conf.Cursor->cursorPos, tf->size() + 1);
        conf.Cursor->fileDir = bp.Dir;
      }
      pending = err;
      if (err && verbose) base::logLine("error parsing package " + name + ": " + err.message() + "\n");
      if (tree == nullptr) {
        broken = true;
        return;
      }
      out.push_back(tree);
    }
  };
  std::vector<gosrc::File*> files, xtestFiles;
  parseAll(names, files);
  // External tests belong to the packages asked for. A dependency's would
  // import packages that are still being checked further up (errors_test
  // imports fmt, which imports io, while io waits for errors), and those
  // would then keep a failed import for the rest of the run.
  if (!broken && parentDir.empty() && conf.WithTestFiles) parseAll(bp.XTestGoFiles, xtestFiles);
  if (broken) {
    if (verbose) base::logLine("import " + name + ": a file could not be read");
    imported.erase(name);
    return pending ? base::Result<gotypes::Package*>(pending) : base::Result<gotypes::Package*>(nullptr);
  }

  gotypes::Info none;
  none.recordDefs = none.recordUses = none.recordSelections = false;
  gotypes::Info* info = conf.Info ? conf.Info : &none;

  std::string dir = bp.Dir;
  gotypes::Config cfg;
  cfg.ignoreFuncBodies = conf.IgnoreFuncBodies;
  cfg.goVersion = goVersion;
  cfg.fakeImportC = true;
  cfg.dir = dir;
  // Each error as the toolchain writes one: its position, ": " and the message.
  auto errorText = [this](const gotypes::TypeError& e) { return fset.position(e.pos).String() + ": " + e.msg; };
  cfg.error = [this, errorText, &conf](const gotypes::TypeError& e) {
    if (verbose) base::logLine(errorText(e));
    if (conf.onTypeError) conf.onTypeError(e);
  };
  cfg.importer = [this, dir](const std::string& path, const std::string&) -> base::Result<gotypes::Package*> {
    return importDependency(dir, path);
  };
  gotypes::TypeError first;
  gotypes::Package* pkg = gotypes::check(path, &fset, files, cfg, info, &first);
  imported[name] = pkg;
  base::Error result = first.msg.empty() ? base::Error() : base::Error(errorText(first));
  if (cacheable) {
    // A package with errors gets an entry too: what its dependents see of
    // it is the same every time it is checked.
    pkgcache::Key id = pkgcache::PackageCache::process().store(cacheKey, cacheIn, pkg, fset);
    remember(pkg, id);
    if (pkg) loaded_.push_back({name, path, bp.Dir, pkg->name, cacheKey, id, false});
  }

  if (!xtestFiles.empty()) {
    gotypes::Package* xpkg = gotypes::check(path + "_test", &fset, xtestFiles, cfg, info, nullptr);
    imported[name + "_test"] = xpkg;
  }
  if (query && recorder_) finishManifest(bp);
  if (result && verbose) base::logLine(result.message());
  return pkg;
}

base::Result<gotypes::Package*> PkgWalker::importDependency(const std::string& dir, const std::string& path) {
  // Standard packages from compiled export data where the Go root has it;
  // anything else, or data that cannot be read, from the cache or source.
  if (!sourceDependencies && isBinaryPkg(path)) {
    auto it = gcimporter.find(path);
    if (it != gcimporter.end() && it->second->complete) return it->second;
    std::string dir = context.GOROOT + "/pkg/" + context.GOOS + "_" + context.GOARCH;
    base::lookedAt(dir + "/" + path + ".a");
    // Asked once per import of every package: an archive that cannot be
    // read stays so for the run.
    base::Result<gotypes::Package*> bin = base::Error("");
    if (!noArchive_.count(path)) {
      bin = gotypes::readExportData(path, context.GOROOT, context.GOOS + "_" + context.GOARCH, gcimporter);
      if (!bin.ok()) noArchive_.insert(path);
    }
    if (bin.ok() && (*bin)->complete) {
      // Its entry's id: the archive stands for its sources.
      std::vector<pkgcache::FileStamp> archive;
      if (pkgcache::stampFiles(dir, {path + ".a"}, &archive)) {
        pkgcache::Key id = pkgcache::KeyBuilder()
                               .add("archive")
                               .add(path)
                               .add(static_cast<uint64_t>(archive[0].size))
                               .add(static_cast<uint64_t>(archive[0].mtimeNs))
                               .key();
        remember(*bin, id);
        loaded_.push_back({path, path, dir, (*bin)->name, id, id, true});
      }
      return bin;
    }
    if (!bin.ok() && verbose && !bin.error().message().empty()) base::logLine(bin.error().message());
  }
  PkgConfig dep;
  dep.IgnoreFuncBodies = true;
  dep.AllowBinary = true;
  dep.WithTestFiles = false;
  base::Result<gotypes::Package*> r = Import(dir, path, dep);
  if (r.ok() && *r == nullptr) return base::Error("could not import " + path);
  return r;
}

bool PkgWalker::fromExportData(const gotypes::Package* pkg) const {
  if (cached_.count(pkg)) return true;
  auto it = gcimporter.find(pkg->path);
  return it != gcimporter.end() && it->second == pkg;
}

void PkgWalker::remember(gotypes::Package* pkg, const pkgcache::Key& id) {
  if (pkg == nullptr) return;
  ids_[pkg] = id;
  if (pkg->complete) complete_.emplace(pkg->path, pkg);
}

// An import that fails fails the same way until the error changes or a
// directory it could be found in appears.
pkgcache::Key PkgWalker::failedImportId(const std::string& path, const std::string& error) const {
  pkgcache::KeyBuilder b;
  b.add("failed").add(path).add(error);
  for (const std::string& root : context.SrcDirs()) {
    struct stat st;
    base::lookedAt(root + "/" + path);
    bool there = ::stat((root + "/" + path).c_str(), &st) == 0;
    b.add(there ? static_cast<uint64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec : 0);
  }
  return b.key();
}

gotypes::Package* PkgWalker::fromCache(const gobuild::Package& bp, const std::string& path,
                                       const std::vector<std::string>& names, const std::string& goVersion,
                                       pkgcache::Inputs* in, pkgcache::Key* key) {
  pkgcache::Inputs inputs;
  // The language version changes what the check accepts.
  inputs.mode = goVersion.empty() ? "dependency" : "dependency " + goVersion;
  inputs.importPath = path;
  inputs.dir = bp.Dir;
  if (!pkgcache::stampFiles(bp.Dir, names, &inputs.files)) return nullptr;
  // Its imports first, as the check would import them: the entry holds
  // their ids and refers to their objects.
  std::vector<std::string> imports = bp.Imports;
  std::sort(imports.begin(), imports.end());
  imports.erase(std::unique(imports.begin(), imports.end()), imports.end());
  for (const std::string& imp : imports) {
    if (imp == "C") {
      inputs.imports.emplace_back(imp, pkgcache::Key{});
      continue;
    }
    base::Result<gotypes::Package*> dep = imp == "unsafe" ? base::Result<gotypes::Package*>(gotypes::unsafePackage())
                                                           : importDependency(bp.Dir, imp);
    if (!dep.ok() || *dep == nullptr) {
      inputs.imports.emplace_back(imp, failedImportId(imp, dep.ok() ? std::string() : dep.error().message()));
      continue;
    }
    if (*dep == gotypes::unsafePackage()) {
      inputs.imports.emplace_back(imp, pkgcache::Key{1, 1});
      complete_.emplace("unsafe", *dep);
      continue;
    }
    auto id = ids_.find(*dep);
    if (id == ids_.end()) return nullptr;
    inputs.imports.emplace_back(imp, id->second);
  }
  pkgcache::PackageCache& cache = pkgcache::PackageCache::process();
  *key = cache.keyOf(context, inputs);
  *in = std::move(inputs);
  pkgcache::Key id;
  gotypes::Package* pkg = cache.lookup(*key, *in, complete_, &id);
  if (pkg == nullptr) return nullptr;
  cached_.insert(pkg);
  remember(pkg, id);
  return pkg;
}

namespace {

// What the manifest of a query on bp depends on besides the context: the
// package's place and the imports its files name.
std::vector<std::string> manifestParts(const gobuild::Package& bp, const PkgConfig& conf) {
  base::Result<std::string> wd = base::getwd();
  std::vector<std::string> parts = {wd.ok() ? *wd : "", bp.Dir, bp.ImportPath, conf.WithTestFiles ? "tests" : ""};
  for (const auto* list : {&bp.Imports, &bp.TestImports, &bp.XTestImports}) parts.push_back(base::join(*list, "\n"));
  return parts;
}

}  // namespace

bool PkgWalker::fromManifest(const gobuild::Package& bp, const PkgConfig& conf) {
  pkgcache::PackageCache& cache = pkgcache::PackageCache::process();
  manifestKey_ = cache.manifestKey(context, manifestParts(bp, conf));
  std::optional<pkgcache::Manifest> m = cache.readManifest(manifestKey_);
  if (!m || !pkgcache::unchanged(m->seen)) return false;
  for (const pkgcache::Loaded& l : m->loaded) {
    if (imported.count(l.name) || (l.archive && gcimporter.count(l.path))) continue;
    gotypes::Package* pkg = nullptr;
    pkgcache::Key id;
    if (l.archive) {
      base::Result<gotypes::Package*> bin =
          gotypes::readExportData(l.path, context.GOROOT, context.GOOS + "_" + context.GOARCH, gcimporter);
      if (bin.ok() && (*bin)->complete) pkg = *bin;
      id = l.id;
    } else {
      // Read when first asked for an object: a query needs few of them.
      if (auto known = complete_.find(l.path); known != complete_.end() && ids_.count(known->second)) {
        pkg = known->second;  // the same package under another name
        id = ids_[pkg];
      } else {
        pkgcache::Key key = manifestKey_;
        pkg = cache.pending(l, complete_, [&cache, key, failed = cacheFailed_] {
          cache.files().remove(key);
          *failed = true;
        });
        id = l.id;
      }
      if (pkg) {
        cached_.insert(pkg);
        imported[l.name] = pkg;
        if (verbose) base::logLine("cached pkg " + l.name);
      }
    }
    if (pkg == nullptr) {
      // Entries gone since: what is loaded stays valid, but this run's
      // paths leave out theirs; the manifest is written anew by a later run.
      cache.files().remove(manifestKey_);
      recorder_.reset();
      return false;
    }
    remember(pkg, id);
  }
  if (verbose) base::logLine("cached imports of " + bp.Dir);
  return true;
}

void PkgWalker::finishManifest(const gobuild::Package& bp) {
  pkgcache::PackageCache& cache = pkgcache::PackageCache::process();
  pkgcache::Manifest m;
  // The package's own files and its directory's listing are left out:
  // dependencies are located and checked without them.
  auto own = [&](const std::string& p) {
    return p == bp.Dir || (base::hasPrefix(p, bp.Dir + "/") && p.find('/', bp.Dir.size() + 1) == std::string::npos &&
                           base::hasSuffix(p, ".go"));
  };
  if (!recorder_->stamps(own, &m.seen)) return;
  // Nor are the package itself as its external tests import it and what
  // imports it: their entries hang on those files.
  std::unordered_set<const gotypes::Package*> mine;
  for (const pkgcache::Loaded& l : loaded_) {
    auto it = imported.find(l.name);
    const gotypes::Package* p = it == imported.end() ? nullptr : it->second;
    bool onOwn = l.dir == bp.Dir;
    for (const gotypes::Package* imp : p ? p->imports : std::vector<gotypes::Package*>{}) onOwn |= mine.count(imp) > 0;
    if (onOwn && p) mine.insert(p);
    if (onOwn) continue;
    if (!l.archive && !cache.files().has(l.key)) return;
    m.loaded.push_back(l);
  }
  recorder_.reset();
  cache.writeManifest(manifestKey_, m);
}

}  // namespace loader
