#include "loader/doc_importer.h"

#include <unordered_map>

#include "loader/pkglist.h"
#include "gobuild/context.h"
#include "gosrc/parser.h"
#include "gotypes/checker.h"
#include "gotypes/export_data.h"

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
    if (bin.ok()) return bin;
  }
  gobuild::Package bp;
  if (base::Error err = ctxt.Import(bp, path, srcDir, 0)) return err;
  if (auto it = cache->find(bp.Dir); it != cache->end()) return it->second;
  std::vector<gosrc::File*> files;
  std::vector<std::string> names = bp.GoFiles;
  names.insert(names.end(), bp.CgoFiles.begin(), bp.CgoFiles.end());
  for (const std::string& name : names) {
    gosrc::ParseResult r = gosrc::parseFile(*fset, bp.Dir + "/" + name, gosrc::SkipObjectResolution);
    if (r.file) files.push_back(r.file);
  }
  gotypes::Config conf;
  conf.ignoreFuncBodies = true;
  conf.fakeImportC = true;
  conf.dir = bp.Dir;
  conf.importer = [](const std::string& p, const std::string&) -> base::Result<gotypes::Package*> {
    return base::Error("not imported: " + p);
  };
  conf.error = [](const gotypes::TypeError&) {};
  gotypes::Info none;
  none.recordDefs = none.recordUses = none.recordSelections = false;
  std::string pkgPath = bp.ImportPath.empty() || bp.ImportPath == "." ? bp.Name : bp.ImportPath;
  gotypes::Package* pkg = gotypes::check(pkgPath, fset, files, conf, &none);
  (*cache)[bp.Dir] = pkg;
  return pkg;
}

}  // namespace loader
