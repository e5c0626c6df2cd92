/*
 * Gives the doc command type-checked packages for imports, trying the cheaper ways first: compiled
 * export data for standard packages, then the map of this run, then the persistent cache, and last
 * the source files. What the last two yield is kept by directory for the rest of the run. The
 * static maps are used without a lock, so calls must not overlap.
 */
#include "loader/doc_importer.h"

#include <unordered_map>

#include "loader/language_version.h"
#include "loader/pkglist.h"
#include "gobuild/context.h"
#include "gosrc/parser.h"
#include "gotypes/checker.h"
#include "gotypes/export_data.h"
#include "pkgcache/package_cache.h"

namespace loader {

base::Result<gotypes::Package*> importForDoc(const std::string& path, const std::string& srcDir) {
  if (path == "unsafe") return gotypes::unsafePackage();
  // Imported trees stay for the run: the checked packages point into them.
  static gosrc::FileSet* fset = new gosrc::FileSet;
  static auto* cache = new std::unordered_map<std::string, gotypes::Package*>;  // by directory
  // A standard package reads much faster from its compiled export data
  // than from source; only its own declarations are of use here either way.
  static auto* compiled = new gotypes::PackageMap;
  const gobuild::Context& ctxt = gobuild::Default();
  if (isStdPkg(path)) {
    base::Result<gotypes::Package*> bin =
        gotypes::readExportData(path, ctxt.GOROOT, ctxt.GOOS + "_" + ctxt.GOARCH, *compiled);
    // A failed read is not an error here; the package then goes the longer way through its source
    // directory.
    if (bin.ok()) return bin;
  }
  gobuild::Package bp;
  if (base::Error err = ctxt.Import(bp, path, srcDir, 0)) return err;
  if (auto it = cache->find(bp.Dir); it != cache->end()) return it->second;
  std::vector<std::string> names = bp.GoFiles;
  names.insert(names.end(), bp.CgoFiles.begin(), bp.CgoFiles.end());
  // Falls back to the package name when the import gave no usable path.
  std::string pkgPath = bp.ImportPath.empty() || bp.ImportPath == "." ? bp.Name : bp.ImportPath;

  // Checked alone, a package's entry depends on its own files only.
  std::string goVersion = languageVersion(ctxt, bp, srcDir);
  pkgcache::PackageCache& persistent = pkgcache::PackageCache::process();
  pkgcache::Inputs in;
  pkgcache::Key key;
  bool cacheable = persistent.enabled() && pkgcache::stampFiles(bp.Dir, names, &in.files);
  if (cacheable) {
    // The language version is part of the mode, so results for "alone go1.20" and "alone go1.21"
    // stay apart.
    in.mode = goVersion.empty() ? "alone" : "alone " + goVersion;
    in.importPath = pkgPath;
    in.dir = bp.Dir;
    key = persistent.keyOf(ctxt, in);
    static auto* read = new gotypes::PackageMap;
    pkgcache::Key id;
    if (gotypes::Package* pkg = persistent.lookup(key, in, *read, &id)) {
      (*cache)[bp.Dir] = pkg;
      return pkg;
    }
  }
  std::vector<gosrc::File*> files;
  for (const std::string& name : names) {
    gosrc::ParseResult r = gosrc::parseFile(*fset, bp.Dir + "/" + name, gosrc::SkipObjectResolution);
    // A file with syntax errors still counts as long as the parser returned a tree.
    if (r.file) files.push_back(r.file);
  }
  gotypes::Config conf;
  conf.ignoreFuncBodies = true;
  conf.goVersion = goVersion;
  conf.fakeImportC = true;
  conf.dir = bp.Dir;
  // Imports asked of this function fail on purpose, which keeps the check from spreading to
  // further packages; the empty error handler below drops the errors this causes.
  conf.importer = [](const std::string& p, const std::string&) -> base::Result<gotypes::Package*> {
    return base::Error("not imported: " + p);
  };
  conf.error = [](const gotypes::TypeError&) {};
  gotypes::Info none;
  none.recordDefs = none.recordUses = none.recordSelections = false;
  gotypes::Package* pkg = gotypes::check(pkgPath, fset, files, conf, &none);
  if (cacheable) persistent.store(key, in, pkg, *fset);
  (*cache)[bp.Dir] = pkg;
  return pkg;
}

}  // namespace loader
