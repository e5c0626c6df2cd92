#include "gotypes/importer.h"

#include "gosrc/parser.h"

namespace gotypes {

base::Result<Package*> SourceImporter::importPackage(const std::string& path, const std::string& srcDir) {
  if (path == "unsafe") return unsafePackage();
  gobuild::Package bp;
  base::Error err = ctxt_.Import(bp, path, srcDir, 0);
  if (err) return err;
  return load(bp, false, nullptr, nullptr);
}

base::Result<Package*> SourceImporter::checkPackage(const std::string& path, Info* info, std::vector<TypeError>* errors) {
  gobuild::Package bp;
  base::Error err = !path.empty() && path[0] == '/' ? ctxt_.ImportDir(bp, path, 0) : ctxt_.Import(bp, path, "", 0);
  if (err) return err;
  return load(bp, true, info, errors);
}

base::Result<Package*> SourceImporter::load(const gobuild::Package& bp, bool bodies, Info* info,
                                            std::vector<TypeError>* errors) {
  Entry& e = cache_[bp.Dir];
  if (e.inProgress) {
    std::string cycle = "import cycle not allowed: ";
    for (const std::string& s : stack_) cycle += s + " -> ";
    cycle += bp.ImportPath;
    return base::Error(cycle);
  }
  if (e.pkg && !bodies) return e.pkg;
  e.inProgress = true;
  stack_.push_back(bp.ImportPath);
  auto report = [&](const TypeError& te) {
    if (errors) errors->push_back(te);
    if (!bodies && onDepError) onDepError(te);
  };
  std::vector<gosrc::File*> files;
  std::vector<std::string> names = bp.GoFiles;
  names.insert(names.end(), bp.CgoFiles.begin(), bp.CgoFiles.end());
  for (const std::string& name : names) {
    std::string full = bp.Dir + "/" + name;
    gosrc::ParseResult r = gosrc::parseFile(fset_, full, gosrc::SkipObjectResolution);
    if (r.readError) {
      report(TypeError{gosrc::NoPos, r.readError.message(), false});
      continue;
    }
    for (const gosrc::SyntaxError& se : r.errors) report(TypeError{gosrc::NoPos, se.String(), false});
    if (r.file) files.push_back(r.file);
  }
  Config conf;
  conf.ignoreFuncBodies = !bodies;
  conf.fakeImportC = true;
  conf.dir = bp.Dir;
  std::string dir = bp.Dir;
  conf.importer = [this, dir](const std::string& path, const std::string&) { return importPackage(path, dir); };
  conf.error = report;
  Info none;
  none.recordDefs = none.recordUses = none.recordSelections = false;
  std::string path = bp.ImportPath == "." || bp.ImportPath.empty() ? bp.Name : bp.ImportPath;
  Package* pkg = check(path, &fset_, files, conf, info ? info : &none);
  stack_.pop_back();
  Entry& done = cache_[bp.Dir];
  done.inProgress = false;
  if (!done.pkg) done.pkg = pkg;
  return pkg;
}

}  // namespace gotypes
