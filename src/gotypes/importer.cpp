/*
 * Turns an import path or directory into a checked package: the build context finds the files, the
 * parser reads them and the checker runs over them. Both entry points end in load, which the
 * checker reenters through conf.importer for each import it asks for, so dependencies load depth
 * first. The cache by directory and the stack of import paths are shared by these nested calls,
 * and an entry still marked in progress reveals a cycle.
 */
#include "gotypes/importer.h"

#include "gobuild/module_resolve.h"
#include "gosrc/parser.h"

namespace gotypes {

base::Result<Package*> SourceImporter::importPackage(const std::string& path, const std::string& srcDir) {
  if (path == "unsafe") return unsafePackage();
  gobuild::Package bp;
  base::Error err = ctxt_.Import(bp, path, srcDir, 0);
  if (err) return err;
  return load(bp, false, Files::Package, nullptr, nullptr);
}

base::Result<Package*> SourceImporter::checkPackage(const std::string& path, Info* info, std::vector<TypeError>* errors,
                                                    Files which) {
  gobuild::Package bp;
  // In module mode an import path resolves from the working directory's
  // module, as on the go command's command line.
  base::Error err = !path.empty() && path[0] == '/' ? ctxt_.ImportDir(bp, path, 0)
                                                    : ctxt_.Import(bp, path, gobuild::workDirInModule(ctxt_), 0);
  if (err) return err;
  if (which == Files::XTests && bp.XTestGoFiles.empty()) return base::Error("no external test files in " + bp.Dir);
  return load(bp, true, which, info, errors);
}

base::Result<Package*> SourceImporter::load(const gobuild::Package& bp, bool bodies, Files which, Info* info,
                                            std::vector<TypeError>* errors) {
  // The package with its tests, and the external test package, are
  // checked on the side and never serve imports.
  bool plain = which == Files::Package;
  Entry scratch;
  // Test variants work on a scratch entry, which is never in progress, so they neither fill the
  // cache nor count as a cycle themselves.
  Entry& e = plain ? cache_[bp.Dir] : scratch;
  if (e.inProgress) {
    std::string cycle = "import cycle not allowed: ";
    // With a and b on the stack and a imported again, the text ends in "a -> b -> a".
    for (const std::string& s : stack_) cycle += s + " -> ";
    cycle += bp.ImportPath;
    return base::Error(cycle);
  }
  // A check with bodies runs even when a package is cached, since info and errors must be filled.
  if (e.pkg && !bodies) return e.pkg;
  e.inProgress = true;
  stack_.push_back(bp.ImportPath);
  auto report = [&](const TypeError& te) {
    if (errors) errors->push_back(te);
    if (!bodies && onDepError) onDepError(te);
  };
  std::vector<gosrc::File*> files;
  std::vector<std::string> names;
  if (which == Files::XTests) {
    names = bp.XTestGoFiles;
  } else {
    names = bp.GoFiles;
    names.insert(names.end(), bp.CgoFiles.begin(), bp.CgoFiles.end());
    if (which == Files::WithTests) names.insert(names.end(), bp.TestGoFiles.begin(), bp.TestGoFiles.end());
  }
  for (const std::string& name : names) {
    std::string full = bp.Dir + "/" + name;
    // Comments hold the //go:build line that may set the file's language
    // version; dependencies are checked without them.
    gosrc::ParseResult r = gosrc::parseFile(fset_, full, gosrc::SkipObjectResolution | (bodies ? gosrc::ParseComments : 0u));
    // An unreadable file is reported and skipped; the others are still checked.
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
  if (bodies) conf.goVersion = goVersion;
  std::string dir = bp.Dir;
  // Imports resolve from the directory of the package being checked, captured by value; the source
  // directory the checker passes is ignored.
  conf.importer = [this, dir](const std::string& path, const std::string&) { return importPackage(path, dir); };
  conf.error = report;
  Info none;
  none.recordDefs = none.recordUses = none.recordSelections = false;
  std::string path = bp.ImportPath == "." || bp.ImportPath.empty() ? bp.Name : bp.ImportPath;
  if (which == Files::XTests) path += "_test";
  Package* pkg = check(path, &fset_, files, conf, info ? info : &none);
  stack_.pop_back();
  if (!plain) return pkg;
  Entry& done = cache_[bp.Dir];
  done.inProgress = false;
  // The first package stays cached, because packages that imported it already may point to its
  // objects.
  if (!done.pkg) done.pkg = pkg;
  return pkg;
}

}  // namespace gotypes
