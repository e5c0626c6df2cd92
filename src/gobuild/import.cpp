// Locating a package and describing its directory.
#include <algorithm>

#include "base/filepath.h"
#include "base/fs.h"
#include "base/strings.h"
#include "gobuild/cgo.h"
#include "gobuild/context.h"
#include "gobuild/header.h"
#include "gobuild/module_escape.h"
#include "gobuild/module_file.h"
#include "gobuild/module_resolve.h"
#include "gobuild/source_cache.h"
#include "gobuild/synopsis.h"

namespace gobuild {

namespace {

// The dot stays in the result and only the last one counts, so "x.pb.go" gives ".go". A name
// without a dot gives an empty string, which fileListForExt does not know.
std::string extOf(std::string_view name) {
  size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot));
}

// Points into p, so the result lives only as long as that Package. Null means the extension is not
// a known source kind; ".go" is among these, since Go files are sorted by package and cgo use in
// Import. The match is case-sensitive.
std::vector<std::string>* fileListForExt(Package& p, std::string_view ext) {
  if (ext == ".c") return &p.CFiles;
  if (ext == ".cc" || ext == ".cpp" || ext == ".cxx") return &p.CXXFiles;
  if (ext == ".m") return &p.MFiles;
  if (ext == ".h" || ext == ".hh" || ext == ".hpp" || ext == ".hxx") return &p.HFiles;
  if (ext == ".f" || ext == ".F" || ext == ".for" || ext == ".f90") return &p.FFiles;
  if (ext == ".s" || ext == ".S" || ext == ".sx") return &p.SFiles;
  if (ext == ".swig") return &p.SwigFiles;
  if (ext == ".swigcxx") return &p.SwigCXXFiles;
  if (ext == ".syso") return &p.SysoFiles;
  return nullptr;
}

// What matchFile learned about a file it accepts.
struct FileInfo {
  // Set once the name has passed the checks in matchFile and before anything is read, so error
  // messages can use it.
  std::string path;
  // Null for files that are not Go. The pointer must not outlive the cache.
  const GoFileHeader* go = nullptr;  // a Go file's head, owned by the source cache
};

// std::unique drops only adjacent duplicates, so the sort has to come first.
void sortUnique(std::vector<std::string>& v) {
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
}

// Matches a whole path element only: "a/testdata/b" and "testdata" count, "mytestdata/b" does not.
bool inTestdata(std::string_view sub) {
  return base::contains(sub, "/testdata/") || base::hasSuffix(sub, "/testdata") ||
         base::hasPrefix(sub, "testdata/") || sub == "testdata";
}

// Compares text only and touches no files. The slash added to root keeps "/a/b" from holding
// "/a/bc"; it also means that root does not count as its own subdirectory. rel is written only on
// success, so "/a/b" and "/a/b/c/d" give "c/d".
bool hasSubdirPlain(std::string root, const std::string& dir, std::string* rel) {
  root = base::filepath::clean(root);
  if (!base::hasSuffix(root, "/")) root += '/';
  std::string d = base::filepath::clean(dir);
  if (!base::hasPrefix(d, root)) return false;
  *rel = d.substr(root.size());
  return true;
}

}  // namespace

// Tries the paths as written first, which needs no file system, then with root, dir and finally
// both resolved through symlinks. rel comes from whichever pair matched, so it may be relative to
// the resolved root.
bool Context::hasSubdir(const std::string& root, const std::string& dir, std::string* rel) const {
  if (hasSubdirPlain(root, dir, rel)) return true;
  auto resolved = [](const std::string& p) {
    auto r = base::filepath::evalSymlinks(p);
    // An empty string marks a path that could not be resolved; the pairs that need it are then
    // skipped.
    return r.ok() ? *r : std::string();
  };
  std::string rootSym = resolved(root);
  std::string dirSym = resolved(dir);
  if (!rootSym.empty() && hasSubdirPlain(rootSym, dir, rel)) return true;
  if (!dirSym.empty() && hasSubdirPlain(root, dirSym, rel)) return true;
  return !rootSym.empty() && !dirSym.empty() && hasSubdirPlain(rootSym, dirSym, rel);
}

namespace {

// Decides whether name in dir belongs to the build; on success with a file,
// info holds what was read. A null result (false) means left out. The head
// comes from sources, read there on first use.
base::Result<bool> matchFile(const Context& ctxt, const std::string& dir, const std::string& name, TagSet* allTags,
                             SourceCache& sources, FileInfo* info) {
  // Comes before the tag checks, so such files add nothing to allTags, and even UseAllFiles does
  // not bring them in.
  if (base::hasPrefix(name, "_") || base::hasPrefix(name, ".")) return false;
  std::string ext = extOf(name);
  // goodOSArchFile stands first in the condition so that it runs, and gets allTags, under
  // UseAllFiles too.
  if (!ctxt.goodOSArchFile(name, allTags) && !ctxt.UseAllFiles) return false;
  // An empty Package used only to ask whether the extension has a list; nothing is stored in it.
  Package scratch;
  if (ext != ".go" && fileListForExt(scratch, ext) == nullptr) return false;  // not a source kind
  info->path = base::filepath::join(dir, name);
  if (ext == ".syso") return true;  // binary, nothing to read
  const SourceHead& h = sources.head(info->path, ext == ".go", ctxt.release());
  if (h.readErr) return h.readErr;
  size_t headerLen = 0;
  if (h.isGo) {
    info->go = &h.go;
    if (h.go.readErr) return base::Error("read " + info->path + ": " + h.go.readErr.message());
    // The build lines come before the package clause, which is in content.
    headerLen = h.content.size();
  } else {
    if (!h.commentsLen.ok()) {
      // After Go 1.19 a header that cannot be read is no error: the file
      // counts, whatever build lines it has.
      if (ctxt.release() > 19) return true;
      return base::Error("read " + info->path + ": " + h.commentsLen.error().message());
    }
    // Only the leading comments are passed on, so text further down that looks like a build line
    // has no effect.
    headerLen = *h.commentsLen;
  }
  // Evaluated before UseAllFiles is looked at: the tags are still offered for collection, and a
  // malformed build line is an error even when constraints are ignored.
  auto ok = ctxt.shouldBuild(std::string_view(h.content).substr(0, headerLen), allTags);
  if (!ok.ok()) return base::Error(name + ": " + ok.error().message());
  if (!*ok && !ctxt.UseAllFiles) return false;
  return true;
}

// Module mode: where the directory at hand lies in a module, an import
// path that is not a standard package is found through the module set,
// never in GOPATH. Local imports are mapped only when asked for
// (ModuleDirs), since a directory's record otherwise keeps GOPATH rules.
base::Error importFromModules(const Context& ctxt, Package& p, std::string_view path, std::string_view srcDir,
                              unsigned mode, bool* handled) {
  *handled = false;
  // IgnoreVendor turns off the module lookup as well. Wherever handled stays false, the result is
  // no error and Import goes on with its GOROOT and GOPATH search.
  if ((mode & IgnoreVendor) != 0 || srcDir.empty()) return {};
  if (isLocalImport(path)) {
    if ((mode & ModuleDirs) == 0) return {};
    std::string dir = base::filepath::isAbs(path) ? std::string(path) : base::filepath::join(srcDir, path);
    auto abs = base::filepath::abs(dir);
    if (!abs.ok()) return {};
    auto set = modulesFor(ctxt, *abs);
    if (!set.ok()) {
      *handled = true;
      return set.error();
    }
    std::string ip;
    ModuleSet::Location loc;
    // A null set, or a directory the set cannot name, leaves handled false, so p is untouched and
    // the GOPATH rules apply.
    if (*set == nullptr || !(*set)->importPathOf(*abs, &ip, &loc)) return {};
    *handled = true;
    p.Dir = *abs;
    p.ImportPath = ip;
    // Root is the module's directory here, not a GOPATH entry; Import therefore skips setRoots in
    // module mode, as "src", "pkg" and "bin" below it would mean nothing.
    if (!loc.vendored && loc.module != nullptr) p.Root = loc.module->dir;
    return {};
  }
  bool standard = isStandardImportPath(path);
  // A standard package that exists in the Go root is left to Import's own search. One that does
  // not exist goes on to the module set, since a path that looks standard may still be a module's.
  if (standard && !ctxt.GOROOT.empty() && base::isDir(base::filepath::join(ctxt.GOROOT, "src", path))) return {};
  auto set = modulesFor(ctxt, srcDir);
  if (!set.ok()) {
    *handled = true;
    return set.error();
  }
  if (*set == nullptr) return {};
  *handled = true;
  auto loc = (*set)->locate(path);
  if (!loc.ok()) {
    // The module lookup failed for a path that looks standard, so the message names the Go root
    // directory instead of passing on the lookup's error.
    if (standard && !ctxt.GOROOT.empty())
      return base::Error("package " + std::string(path) + " is not in GOROOT (" +
                         base::filepath::join(ctxt.GOROOT, "src", path) + ")");
    return loc.error();
  }
  // p.ImportPath stays as Import set it, the path as written.
  p.Dir = loc->dir;
  if (!loc->vendored && loc->module != nullptr) p.Root = loc->module->dir;
  return {};
}

// A major-version path element: "v" and a number of 2 or more without
// leading zeros.
bool isMajorElement(std::string_view e) {
  if (e.size() < 2 || e[0] != 'v' || e[1] == '0') return false;
  for (char ch : e.substr(1))
    if (ch < '0' || ch > '9') return false;
  // "v10" passes by its length and "v2" by its digit, while "v1" fails here. "v", "v0" and "v02"
  // were turned away above.
  return e.size() > 2 || e[1] >= '2';
}

}  // namespace

// Returns the path without its major-version element, or an empty string when no substitute
// applies. Import calls it only after the ordinary search has failed, so an existing directory
// with the version in its path wins.
std::string Context::moduleCompatPath(std::string_view path, std::string_view srcDir) const {
  if (srcDir.empty() || isLocalImport(path)) return "";
  std::vector<std::string> roots;
  if (!GOROOT.empty() && Compiler != "gccgo") roots.push_back(base::filepath::join(GOROOT, "src"));
  for (const std::string& p : gopath()) roots.push_back(base::filepath::join(p, "src"));
  // Only code with a go.mod in its directory or above it, inside its
  // source root, reads its imports so.
  bool newCode = false;
  // Only the first root that holds srcDir is examined; the break at the end of the body stops the
  // search whether or not a go.mod was found.
  for (const std::string& root : roots) {
    std::string rel;
    if (!hasSubdir(root, std::string(srcDir), &rel)) continue;
    // Walks from the importer up to the root: for rel "a/b" it checks "a/b", "a" and ".", so a
    // go.mod directly in the "src" directory counts too.
    for (std::string dir = rel;; dir = std::string(base::filepath::dir(dir))) {
      auto st = base::stat(base::filepath::join(root, dir, "go.mod"));
      if (st.ok() && !st->isDir()) newCode = true;
      if (newCode || dir == "." || dir.empty()) break;
    }
    break;
  }
  if (!newCode) return "";
  std::vector<std::string_view> elems = base::split(path, "/");
  // Starts at 1 because a version element needs a module path before it; prefix is thus never made
  // empty by skipping the first element.
  for (size_t i = 1; i < elems.size(); i++) {
    if (!isMajorElement(elems[i])) continue;
    std::string prefix, rest;
    // For "x/y/v2/z" with i = 2, prefix becomes "x/y" and rest "z", which gives candidate "x/y/z"
    // and declared "x/y/v2". For "x/y/v2" rest is empty and the candidate is "x/y".
    for (size_t k = 0; k < elems.size(); k++) {
      if (k == i) continue;
      std::string& to = k < i ? prefix : rest;
      if (!to.empty()) to += '/';
      to += elems[k];
    }
    std::string candidate = rest.empty() ? prefix : prefix + "/" + rest;
    std::string declared = prefix + "/" + std::string(elems[i]);
    for (const std::string& root : roots) {
      auto mod = base::readFile(base::filepath::join(root, prefix, "go.mod"));
      // The go.mod has to declare the version that was asked for; otherwise x/y/v3 could be
      // answered with the code of v2.
      if (!mod.ok() || modulePathOf(*mod) != declared) continue;
      if (base::isDir(base::filepath::join(root, candidate))) return candidate;
    }
  }
  return "";
}

// Passes no tag set, so no tags are collected. The cache lives for this call alone, and info,
// which may point into it, is dropped with it.
base::Result<bool> Context::MatchFile(const std::string& dir, const std::string& name) const {
  SourceCache sources;
  FileInfo info;
  return matchFile(*this, dir, name, nullptr, sources, &info);
}

// "." is a local import, so Import joins it to dir and describes that directory itself.
base::Error Context::ImportDir(Package& p, std::string_view dir, unsigned mode, SourceCache* sources) const {
  return Import(p, ".", dir, mode, sources);
}

// Works in two stages: find the directory (modules, then local path or vendor, GOROOT and GOPATH),
// then sort its files into the lists of p. An error from the second stage can come with p largely
// filled in, so callers may get a usable record and an error together.
base::Error Context::Import(Package& p, std::string_view path, std::string_view srcDir, unsigned mode,
                            SourceCache* sources) const {
  // Clears whatever an earlier call left; the scan below relies on empty lists and on an empty
  // p.Name to recognise the first file.
  p = Package();
  p.ImportPath = std::string(path);
  SourceCache own;
  // A caller that passes its own cache shares it between imports; otherwise own serves and must
  // live to the end of this function, as the file heads are owned by it.
  SourceCache& files = sources != nullptr ? *sources : own;
  if (path.empty()) return base::Error("import \"\": invalid import path");
  auto setRoots = [&] {
    if (!p.Root.empty()) {
      p.SrcRoot = base::filepath::join(p.Root, "src");
      p.PkgRoot = base::filepath::join(p.Root, "pkg");
      p.BinDir = base::filepath::join(p.Root, "bin");
    }
  };
  std::vector<std::string> all = gopath();
  bool found = false;
  bool inModule = false;
  if (base::Error err = importFromModules(*this, p, path, srcDir, mode, &inModule)) return err;
  if (inModule) {
    found = true;
  } else if (isLocalImport(path)) {
    if (srcDir.empty()) return base::Error("import \"" + std::string(path) + "\": import relative to unknown directory");
    p.Dir = base::filepath::isAbs(path) ? std::string(path) : base::filepath::join(srcDir, path);
    // The canonical import path, if a known root holds the directory;
    // testdata trees have none.
    std::string sub;
    if (!GOROOT.empty() && hasSubdir(base::filepath::join(GOROOT, "src"), p.Dir, &sub) && !inTestdata(sub)) {
      p.Goroot = true;
      p.ImportPath = sub;
      p.Root = GOROOT;
      found = true;
    }
    // GOPATH entries are tried in order, and only when the Go root does not hold the directory.
    // The first entry that holds it ends the loop, even if a conflict leaves ImportPath and Root
    // unset.
    for (size_t i = 0; !found && i < all.size(); i++) {
      if (!hasSubdir(base::filepath::join(all[i], "src"), p.Dir, &sub) || inTestdata(sub)) continue;
      found = true;
      // The path would find another directory first: keep "." and say which.
      if (!GOROOT.empty() && Compiler != "gccgo") {
        std::string dir = base::filepath::join(GOROOT, "src", sub);
        if (base::isDir(dir)) {
          p.ConflictDir = dir;
          break;
        }
      }
      bool hidden = false;
      // Only earlier entries can hide this one. If the directory is all[1]/src/x and all[0]/src/x
      // exists too, importing "x" would find the latter, so that becomes ConflictDir and
      // ImportPath stays as given.
      for (size_t k = 0; k < i; k++) {
        std::string dir = base::filepath::join(all[k], "src", sub);
        if (base::isDir(dir)) {
          p.ConflictDir = dir;
          hidden = true;
          break;
        }
      }
      if (hidden) break;
      p.ImportPath = sub;
      p.Root = all[i];
    }
  } else {
    if (base::hasPrefix(path, "/")) return base::Error("import \"" + std::string(path) + "\": cannot import absolute path");
    std::vector<std::string> triedVendor, triedGopath;
    std::string triedGoroot;
    // Vendor directories above the importer come first.
    if ((mode & IgnoreVendor) == 0 && !srcDir.empty()) {
      // Climbs from the importer to the root's "src": for sub "src/a/b" it looks in the vendor
      // directories of "src/a/b", "src/a" and "src", nearest first. On success it fills in p and
      // returns true; otherwise p is unchanged.
      auto searchVendor = [&](const std::string& root, bool isGoroot) {
        std::string sub;
        if (root.empty() || !hasSubdir(root, std::string(srcDir), &sub) || !base::hasPrefix(sub, "src/") ||
            base::contains(sub, "/testdata/"))
          return false;
        while (true) {
          std::string vendor = base::filepath::join(root, sub, "vendor");
          if (base::isDir(vendor)) {
            std::string dir = base::filepath::join(vendor, path);
            // A vendored directory without a .go file directly in it does not count, so the climb
            // goes on to outer vendor directories. Names alone decide; build constraints are not
            // consulted.
            bool hasGo = false;
            if (base::isDir(dir)) {
              const auto& entries = files.listing(dir);
              if (entries.ok())
                for (const base::DirEntry& e : *entries)
                  if (!e.isDir() && base::hasSuffix(e.name, ".go")) hasGo = true;
            }
            if (hasGo) {
              p.Dir = dir;
              // With sub "src/a" and path "x" this is "src/a/vendor/x", and the import path
              // becomes "a/vendor/x".
              std::string ip = base::filepath::join(sub, "vendor", path);
              p.ImportPath = std::string(base::trimPrefix(ip, "src/"));
              p.Goroot = isGoroot;
              p.Root = root;
              return true;
            }
            triedVendor.push_back(dir);
          }
          size_t slash = sub.rfind('/');
          if (slash == std::string::npos) break;
          sub = sub.substr(0, slash);
        }
        return false;
      };
      if (Compiler != "gccgo" && searchVendor(GOROOT, true)) found = true;
      for (size_t i = 0; !found && i < all.size(); i++)
        if (searchVendor(all[i], false)) found = true;
    }
    // On failure the directory is kept in triedGoroot, which serves the error message and also
    // tells the later call that this step has already run.
    auto tryGoroot = [&] {
      std::string dir = base::filepath::join(GOROOT, "src", path);
      if (Compiler != "gccgo" && base::isDir(dir)) {
        p.Dir = dir;
        p.Goroot = true;
        p.Root = GOROOT;
        found = true;
      } else {
        triedGoroot = dir;
      }
    };
    // A "vendor/" path looks in the Go root first only for an importer
    // inside the Go root.
    bool gorootFirst = srcDir.empty() || !base::hasPrefix(path, "vendor/");
    std::string sub;
    // When srcDir lies outside the Go root, a "vendor/" path tries GOPATH first and the Go root
    // only after it.
    if (!gorootFirst) gorootFirst = hasSubdir(GOROOT, std::string(srcDir), &sub);
    if (!found && !GOROOT.empty() && gorootFirst) tryGoroot();
    for (size_t i = 0; !found && i < all.size(); i++) {
      std::string dir = base::filepath::join(all[i], "src", path);
      if (base::isDir(dir)) {
        p.Dir = dir;
        p.Root = all[i];
        found = true;
      } else {
        triedGopath.push_back(dir);
      }
    }
    // Reached without a recorded attempt only when the Go root was put off above; the empty
    // triedGoroot keeps it from being tried twice.
    if (!found && !GOROOT.empty() && triedGoroot.empty()) tryGoroot();
    if (!found) {
      // Minimal module compatibility: x/y/vN/z read as x/y/z where x/y's
      // go.mod declares the module x/y/vN.
      if (std::string compat = moduleCompatPath(path, srcDir); !compat.empty()) {
        std::vector<std::string> roots = all;
        if (!GOROOT.empty() && Compiler != "gccgo") roots.insert(roots.begin(), GOROOT);
        for (const std::string& root : roots) {
          std::string dir = base::filepath::join(root, "src", compat);
          if (!base::isDir(dir)) continue;
          p.Dir = dir;
          p.Goroot = root == GOROOT;
          p.Root = root;
          // The record carries the path that matches the directory, "x/y/z" where "x/y/v2/z" was
          // imported.
          p.ImportPath = compat;
          found = true;
          break;
        }
      }
    }
    if (!found) {
      std::string msg = "cannot find package \"" + std::string(path) + "\" in any of:";
      // The note goes on the first directory of a list only; format is emptied after one use and
      // set again for the next list.
      const char* format = " (vendor tree)";
      for (const std::string& dir : triedVendor) {
        msg += "\n\t" + dir + format;
        format = "";
      }
      if (!triedGoroot.empty()) msg += "\n\t" + triedGoroot + " (from $GOROOT)";
      else msg += "\n\t($GOROOT not set)";
      format = " (from $GOPATH)";
      for (const std::string& dir : triedGopath) {
        msg += "\n\t" + dir + format;
        format = "";
      }
      if (triedGopath.empty()) msg += "\n\t($GOPATH not set. For more details see: 'go help gopath')";
      return base::Error(msg);
    }
  }
  // Done before the FindOnly return, so a caller that only wants the location gets the derived
  // directories too.
  if (!inModule) setRoots();
  // A local path was only joined, not checked for existence, so a missing directory is caught
  // here, under FindOnly as well.
  if (isLocalImport(path) && !base::isDir(p.Dir))
    return base::Error("cannot find package \"" + p.ImportPath + "\" in:\n\t" + p.Dir);
  if (mode & FindOnly) return {};

  const auto& dirs = files.listing(p.Dir);
  if (!dirs.ok()) return dirs.error();

  // Holds the first problem found with a file. The scan goes on regardless, and the error is
  // returned once the record is filled in.
  base::Error badGoError;
  TagSet allTags;
  std::vector<std::string> importPos, testImports, xTestImports, sFiles;
  std::string firstFile;
  auto badFile = [&](const std::string& name, base::Error err) {
    // Later errors are dropped, but their files are still listed. A name is added once even if the
    // file has both a syntax error and the wrong package name.
    if (!badGoError) badGoError = std::move(err);
    // Despite the name, any source file that cannot be read counts.
    if (std::find(p.InvalidGoFiles.begin(), p.InvalidGoFiles.end(), name) == p.InvalidGoFiles.end())
      p.InvalidGoFiles.push_back(name);
  };

  for (const base::DirEntry& d : *dirs) {
    if (d.isDir()) continue;
    // A link to a directory is not a source file, whatever its name; a link to a file goes through
    // the normal checks.
    if (d.type == base::FileType::Symlink && base::isDir(base::filepath::join(p.Dir, d.name))) continue;
    const std::string& name = d.name;
    std::string ext = extOf(name);
    FileInfo info;
    auto match = matchFile(*this, p.Dir, name, &allTags, files, &info);
    if (!match.ok()) {
      badFile(name, match.error());
      continue;
    }
    if (!*match) {
      if (base::hasPrefix(name, "_") || base::hasPrefix(name, ".")) {
        // Left out by name, not by constraints: not reported.
      } else if (ext == ".go") {
        p.IgnoredGoFiles.push_back(name);
      } else if (fileListForExt(p, ext) != nullptr) {
        p.IgnoredOtherFiles.push_back(name);
      }
      continue;
    }
    if (ext == ".S" || ext == ".sx") {
      // Only a C compiler assembles these, so they count only with cgo.
      sFiles.push_back(name);
      continue;
    }
    if (ext != ".go") {
      if (auto* list = fileListForExt(p, ext)) list->push_back(name);
      continue;
    }
    const GoFileHeader& h = *info.go;
    // No continue here: the file is still sorted by whatever part of its header was parsed.
    if (h.parseErr) badFile(name, h.parseErr);
    std::string pkg = h.pkgName;
    // Has to come before p.Name is set, so that such a file neither names the package nor clashes
    // with its name.
    if (pkg == "documentation") {
      p.IgnoredGoFiles.push_back(name);
      continue;
    }
    bool isTest = base::hasSuffix(name, "_test.go");
    bool isXTest = false;
    // The comparison with p.Name covers packages whose own name ends in "_test": once p.Name is
    // "foo_test", a test file of package foo_test is an ordinary test, not an external one.
    if (isTest && base::hasSuffix(pkg, "_test") && p.Name != pkg) {
      isXTest = true;
      // Cuts the five characters of "_test", so that "foo_test" agrees with "foo" in the check
      // below.
      pkg = pkg.substr(0, pkg.size() - 5);
    }
    if (p.Name.empty()) {
      p.Name = pkg;
      firstFile = name;
    } else if (pkg != p.Name) {
      // The mismatch is recorded, yet the file still goes into the lists below.
      badFile(name, base::Error("found packages " + p.Name + " (" + firstFile + ") and " + pkg + " (" + name +
                                ") in " + p.Dir));
    }
    // The first file with a non-empty synopsis provides Doc; test files never do.
    if (h.hasPkgDoc && p.Doc.empty() && !isTest && !isXTest) p.Doc = Synopsis(commentText(h.pkgDoc));

    bool isCgo = false;
    for (const FileImport& imp : h.imports) {
      if (imp.path != "C") continue;
      if (isTest) {
        badFile(name, base::Error("use of cgo in test " + info.path + " not supported"));
        // isCgo stays false, so the file is still listed among the tests.
        continue;
      }
      isCgo = true;
      if (imp.hasDoc) {
        if (base::Error err = saveCgo(*this, info.path, p, commentText(imp.doc))) badFile(name, err);
      }
    }
    std::vector<std::string>* fileList;
    std::vector<std::string>* imports = nullptr;
    if (isCgo) {
      // Recorded even when cgo is disabled, since the choice of files depended on it.
      allTags.emplace("cgo");
      if (CgoEnabled) {
        fileList = &p.CgoFiles;
        imports = &importPos;
      } else {
        // Without cgo its imports do not count either.
        fileList = &p.IgnoredGoFiles;
      }
    } else if (isXTest) {
      fileList = &p.XTestGoFiles;
      imports = &xTestImports;
    } else if (isTest) {
      fileList = &p.TestGoFiles;
      imports = &testImports;
    } else {
      fileList = &p.GoFiles;
      imports = &importPos;
    }
    fileList->push_back(name);
    // A null imports means the file was ignored, so what it imports must not become a dependency.
    if (imports != nullptr)
      for (const FileImport& imp : h.imports) imports->push_back(imp.path);
  }

  p.AllTags.assign(allTags.begin(), allTags.end());
  sortUnique(importPos);
  sortUnique(testImports);
  sortUnique(xTestImports);
  p.Imports = std::move(importPos);
  p.TestImports = std::move(testImports);
  p.XTestImports = std::move(xTestImports);
  // sFiles could not be placed during the scan, because a cgo file may come after them in the
  // listing.
  if (!p.CgoFiles.empty()) {
    p.SFiles.insert(p.SFiles.end(), sFiles.begin(), sFiles.end());
    // SFiles may already hold ".s" names from the scan, so the merged list is sorted again.
    std::sort(p.SFiles.begin(), p.SFiles.end());
  } else {
    p.IgnoredOtherFiles.insert(p.IgnoredOtherFiles.end(), sFiles.begin(), sFiles.end());
    std::sort(p.IgnoredOtherFiles.begin(), p.IgnoredOtherFiles.end());
  }
  // Checked before the count below, so a directory whose only Go file is broken reports that
  // file's error rather than having no Go files.
  if (badGoError) return badGoError;
  // Test files alone are enough. Ignored Go files and sources in other languages do not count.
  if (p.GoFiles.size() + p.CgoFiles.size() + p.TestGoFiles.size() + p.XTestGoFiles.size() == 0)
    return base::Error("no buildable Go source files in " + p.Dir);
  return {};
}

}  // namespace gobuild
