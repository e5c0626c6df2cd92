// The package walker of the type command: an importer that parses and
// checks packages with their imports once per run, and the cursor of the
// file whose identifier is asked about.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "base/error.h"
#include "gobuild/context.h"
#include "gobuild/package.h"
#include "gosrc/ast.h"
#include "gosrc/errors.h"
#include "gosrc/position.h"
#include "gotypes/checker.h"
#include "gotypes/export_data.h"
#include "gotypes/types.h"
#include "pkgcache/package_cache.h"

namespace loader {

struct FileCursor {
  std::string pkg;       // reserved
  std::string fileName;  // bare file name
  std::string fileDir;   // directory the file was found in, set by the importer
  int cursorPos = 0;     // byte offset from 0
  gosrc::Pos pos = gosrc::NoPos;
  std::optional<std::string> src;  // the file's content from standard input
};

// The cursor of a -cursor "file.go:offset" option (an offset that is not a
// number leaves the cursor at 0), with the file's content from standard
// input when fromStdin is set.
FileCursor cursorFromFlag(const std::string& spec, bool fromStdin);

struct PkgConfig {
  bool IgnoreFuncBodies = false;
  bool AllowBinary = false;
  bool WithTestFiles = false;
  FileCursor* Cursor = nullptr;
  gotypes::Info* Info = nullptr;  // nullptr: record nothing
  // Every syntax and type error of the package itself (its external test
  // package included), in the order found; the dependencies' stay quiet.
  std::function<void(const gosrc::SyntaxError&)> onSyntaxError;
  std::function<void(const gotypes::TypeError&)> onTypeError;
};

class PkgWalker {
 public:
  explicit PkgWalker(const gobuild::Context& context);

  base::Result<gotypes::Package*> Import(const std::string& parentDir, std::string name, const PkgConfig& conf);
  // srcDir is the importer's directory; it counts only inside a module.
  base::Result<gobuild::Package> importPath(const std::string& path, unsigned mode, const std::string& srcDir = "");
  bool isBinaryPkg(const std::string& path) const;
  std::vector<std::pair<std::string, std::string>> runtimeGeneratedFiles(const std::string& runtimeDir) const;
  // A dependency as the checker imports it from code in dir: from compiled
  // export data, the package cache or source.
  base::Result<gotypes::Package*> importDependency(const std::string& dir, const std::string& path);
  // Whether pkg was read from export data or the package cache rather than
  // checked from source: its objects then carry export positions only.
  bool fromExportData(const gotypes::Package* pkg) const;
  // The tree (possibly partial) and the parse error; each syntax error
  // also goes to onSyntaxError when given.
  std::pair<gosrc::File*, base::Error> parseFile(
      const std::string& dir, const std::string& file, const std::optional<std::string>& src,
      const std::function<void(const gosrc::SyntaxError&)>& onSyntaxError = nullptr);

  gosrc::FileSet fset;
  gobuild::Context context;
  bool verbose = false;                 // logs each package and error
  // Outside modules too, imports resolve from the importer's directory
  // through the vendor trees above it, as go/build resolves them.
  bool searchVendor = false;
  // Every dependency from source (or the package cache), never from
  // compiled export data, as go/types' source importer reads them.
  bool sourceDependencies = false;
  gotypes::Package* current = nullptr;  // reserved
  gotypes::Package importing;           // the in-progress marker
  std::map<std::string, gosrc::File*> parsedFileCache;
  std::map<std::string, std::string> generatedFiles;  // path -> the text that stands for it
  std::map<std::string, gotypes::Package*> imported;
  std::unordered_map<std::string, gotypes::Package*> gcimporter;

 private:
  // A dependency from its cache entry, or nullptr; *in and *key are set
  // when the package can have an entry, for writing it once checked.
  gotypes::Package* fromCache(const gobuild::Package& bp, const std::string& path,
                              const std::vector<std::string>& names, const std::string& goVersion,
                              pkgcache::Inputs* in, pkgcache::Key* key);
  void remember(gotypes::Package* pkg, const pkgcache::Key& id);
  pkgcache::Key failedImportId(const std::string& path, const std::string& error) const;

  gotypes::PackageMap complete_;  // every package complete so far, by path: what cache entries refer to
  std::unordered_map<const gotypes::Package*, pkgcache::Key> ids_;  // what dependents' keys hold of them
  std::unordered_set<const gotypes::Package*> cached_;              // read from cache entries
};

}  // namespace loader
