/*
 * Finds which modules govern a directory and maps between import paths and package directories
 * within them. A lookup starts in modulesFor, which locates the go.mod or go.work and hands it to
 * a Loader unless its cache already has an answer. The Loader records main modules, exclusions and
 * replacements first, then either reads the vendor list or walks the requirement graph, since that
 * walk consumes what the earlier steps queued. The finished ModuleSet is shared and constant, and
 * its methods probe the disk for Go files and nested go.mod files as they resolve a path.
 */
#include "gobuild/module_resolve.h"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

#include "base/filepath.h"
#include "base/fs.h"
#include "base/strings.h"
#include "gobuild/context.h"
#include "gobuild/module_escape.h"
#include "gobuild/module_file.h"

namespace gobuild {

namespace {

// Whether path is prefix itself or lies below it, path element wise.
bool underPath(std::string_view path, std::string_view prefix, std::string_view* rest) {
  // An exact match leaves rest empty, which callers take to mean the module's root package. On a
  // false result rest keeps its old value, so it must not be read then.
  if (path == prefix) {
    *rest = {};
    return true;
  }
  // The slash test keeps "example.com/ab" from matching the prefix "example.com/a", while
  // "example.com/a/b" matches with rest "b". rest is a view into path and lives no longer than
  // path's text.
  if (path.size() > prefix.size() && base::hasPrefix(path, prefix) && path[prefix.size()] == '/') {
    *rest = path.substr(prefix.size() + 1);
    return true;
  }
  return false;
}

bool hasGoFiles(const std::string& dir) {
  auto entries = base::readDir(dir);
  // A directory that is missing or can't be read counts as one without Go files, so callers move
  // on to the next candidate instead of failing.
  if (!entries.ok()) return false;
  for (const base::DirEntry& e : *entries)
    if (base::hasSuffix(e.name, ".go") && !e.isDir() &&
        !(e.type == base::FileType::Symlink && base::isDir(base::filepath::join(dir, e.name))))
      return true;
  return false;
}

// Whether dir, below the module root, lies in a nested module of its own.
bool inNestedModule(const std::string& root, const std::string& dir) {
  // Climbs from dir towards root, looking for a go.mod at each level. The loop compares lengths
  // only, so dir must be root or a cleaned path below it. With root "/m" and dir "/m/a/b" it
  // checks "/m/a/b" and "/m/a" but not "/m", whose go.mod is the module's own.
  std::string d = dir;
  while (d.size() > root.size()) {
    if (base::exists(base::filepath::join(d, "go.mod"))) return true;
    d = base::filepath::dir(d);
  }
  return false;
}

std::string flagValue(std::string_view goflags, std::string_view name) {
  std::string value;
  for (std::string_view f : base::fields(goflags)) {
    // Trimming twice accepts both "-mod=vendor" and "--mod=vendor".
    f = base::trimPrefix(f, "-");
    f = base::trimPrefix(f, "-");
    auto c = base::cut(f, "=");
    // Later flags overwrite earlier ones, so "-mod=mod -mod=vendor" yields "vendor". A flag
    // without "=" is ignored.
    if (c.found && c.before == name) value = std::string(c.after);
  }
  return value;
}

struct Requirement {
  std::string path, version;
};

// Builds one ModuleSet. The replacements, exclusions and queue fill up during a load and are not
// reset, so each load needs a fresh Loader, and the Context must outlive it because only a
// reference is held.
class Loader {
 public:
  Loader(const Context& ctxt) : ctxt_(ctxt), cache_(ctxt.modCache()) {}

  base::Result<std::unique_ptr<ModuleSet>> single(const std::string& goMod) {
    auto set = std::make_unique<ModuleSet>();
    set->root = base::filepath::dir(goMod);
    set->file = goMod;
    auto mod = readMod(goMod, true);
    if (!mod.ok()) return mod.error();
    if (mod->module.empty()) return base::Error(goMod + ": no module declaration in go.mod");
    // Must run before buildList, because it queues the direct requirements the graph walk starts
    // from.
    addMain(*set, *mod, set->root);
    for (const ModReplace& r : mod->replace) replaces_.push_back({r, set->root});
    std::string modFlag = flagValue(ctxt_.GOFLAGS, "mod");
    // An explicit -mod value decides alone: "-mod=mod" turns vendoring off even where modules.txt
    // matches go.mod. The default is worked out only when the flag is absent.
    if (modFlag == "vendor" || (modFlag.empty() && vendorDefault(*mod, set->root))) {
      set->vendor = true;
      // In vendor mode the versions come straight from modules.txt; the queued requirements are
      // left unused and no dependency's go.mod is read.
      if (base::Error err = readVendor(*set)) return err;
      return set;
    }
    if (base::Error err = buildList(*set)) return err;
    return set;
  }

  base::Result<std::unique_ptr<ModuleSet>> workspace(const std::string& goWork) {
    auto set = std::make_unique<ModuleSet>();
    set->root = base::filepath::dir(goWork);
    set->file = goWork;
    set->workspace = true;
    auto text = base::readFile(goWork);
    if (!text.ok()) return text.error();
    auto work = parseWorkFile(goWork, *text);
    if (!work.ok()) return work.error();
    // The workspace's replacements win over the modules' own, for any
    // version of the module they name; between modules the first one counts.
    std::set<std::string> workReplaced;
    // These go in before the modules' own replacements, so that the loop below can test each of
    // those against them.
    for (const ModReplace& r : work->replace) {
      replaces_.push_back({r, set->root});
      workReplaced.insert(r.old.path);
    }
    for (const std::string& use : work->use) {
      // Relative use entries are taken from the directory of go.work, not from the working
      // directory.
      std::string dir = base::filepath::isAbs(use) ? base::filepath::clean(use) : base::filepath::join(set->root, use);
      std::string goMod = base::filepath::join(dir, "go.mod");
      auto mod = readMod(goMod, true);
      if (!mod.ok()) return mod.error();
      if (mod->module.empty()) return base::Error(goMod + ": no module declaration in go.mod");
      // Two main modules with one path would make every import below that path ambiguous, so the
      // load fails here.
      for (const Module& m : set->mains)
        if (m.path == mod->module)
          return base::Error(goWork + ": module " + m.path + " appears multiple times in workspace");
      addMain(*set, *mod, dir);
      // A replacement is dropped if go.work names its path at all, or if an earlier module
      // replaced the same path and version. Replacements of the same path for different versions
      // are both kept, and replacement() chooses between them.
      for (const ModReplace& r : mod->replace) {
        bool overridden = workReplaced.count(r.old.path) != 0;
        for (const auto& [have, base] : replaces_)
          if (have.old.path == r.old.path && have.old.version == r.old.version) overridden = true;
        // Stored with this module's directory, since a relative target is relative to the go.mod
        // that wrote it.
        if (!overridden) replaces_.push_back({r, dir});
      }
    }
    if (base::Error err = buildList(*set)) return err;
    return set;
  }

 private:
  base::Result<ModFile> readMod(const std::string& file, bool strict) {
    auto text = base::readFile(file);
    if (!text.ok()) return text.error();
    return parseModFile(file, *text, strict);
  }

  void addMain(ModuleSet& set, const ModFile& mod, const std::string& dir) {
    Module m;
    m.path = mod.module;
    m.dir = dir;
    m.goVersion = mod.goVersion;
    m.main = true;
    set.mains.push_back(m);
    // Without a go directive the module counts as unpruned, so its requirements are followed to
    // full depth.
    bool pruned = !mod.goVersion.empty() && compareGo(mod.goVersion, "1.17") >= 0;
    // Exclusions from all main modules share one set, so in a workspace one module's exclude
    // applies to the whole graph.
    for (const ModuleVersion& e : mod.exclude) excluded_.insert(e.path + "@" + e.version);
    // Direct requirements are queued with expand set, so their own go.mod files are read whether
    // or not the main module is pruned.
    for (const ModRequire& r : mod.require) pending_.push_back({{r.mod.path, r.mod.version}, true, pruned});
  }

  // "1.N[.M]" order, enough for the go directive's thresholds.
  static int compareGo(const std::string& a, const std::string& b) {
    // The added "v" gives the semver form, which compares numerically. As plain text "1.9" would
    // sort after "1.17".
    return compareSemver("v" + a, "v" + b);
  }

  // Vendoring is the default from go 1.14 on when vendor/modules.txt
  // records every requirement that go.mod lists.
  bool vendorDefault(const ModFile& mod, const std::string& root) {
    if (mod.goVersion.empty() || compareGo(mod.goVersion, "1.14") < 0) return false;
    auto text = base::readFile(base::filepath::join(root, "vendor", "modules.txt"));
    if (!text.ok()) return false;
    std::set<std::string> explicitReqs;
    std::string current;
    for (std::string_view line : base::split(*text, "\n")) {
      if (base::hasPrefix(line, "## ")) {
        for (std::string_view a : base::split(line.substr(3), ";"))
          if (base::trimSpace(a) == "explicit" && !current.empty()) explicitReqs.insert(current);
      } else if (base::hasPrefix(line, "# ")) {
        std::vector<std::string_view> f = base::fields(line.substr(2));
        current = f.size() >= 2 ? std::string(f[0]) + "@" + std::string(f[1]) : "";
      }
    }
    std::set<std::string> wanted;
    for (const ModRequire& r : mod.require) wanted.insert(r.mod.path + "@" + r.mod.version);
    // The sets must be equal both ways: a requirement missing from modules.txt or a leftover
    // explicit entry there both rule out vendoring by default, and the build list is used instead.
    return wanted == explicitReqs;
  }

  base::Error readVendor(ModuleSet& set) {
    std::string file = base::filepath::join(set.root, "vendor", "modules.txt");
    auto text = base::readFile(file);
    if (!text.ok()) {
      // -mod=vendor without modules.txt: an empty vendor tree, as for a
      // module with no requirements.
      return {};
    }
    for (std::string_view line : base::split(*text, "\n")) {
      // "## explicit; go 1.21" after a module's line: its go version.
      if (base::hasPrefix(line, "## ") && !set.deps.empty()) {
        // The notes go to the module pushed last, which is why sorting has to wait until the whole
        // file is read.
        for (std::string_view a : base::split(line.substr(3), ";")) {
          a = base::trimSpace(a);
          if (base::hasPrefix(a, "go ")) set.deps.back().goVersion = std::string(base::trimSpace(a.substr(3)));
        }
        continue;
      }
      // Skips the package lines, which list import paths without a leading "#".
      if (!base::hasPrefix(line, "# ")) continue;
      std::vector<std::string_view> f = base::fields(line.substr(2));
      if (f.size() < 2) continue;
      // dir stays empty, because a vendored module's packages are found through root/vendor and
      // not through a directory of its own.
      Module m;
      m.path = std::string(f[0]);
      m.version = std::string(f[1]);
      set.deps.push_back(m);
    }
    sortDeps(set);
    return {};
  }

  static void sortDeps(ModuleSet& set) {
    std::sort(set.deps.begin(), set.deps.end(), [](const Module& a, const Module& b) { return a.path < b.path; });
  }

  // The replacement for path@version, if any: an exact version first, then
  // one for all versions.
  const std::pair<ModReplace, std::string>* replacement(const std::string& path, const std::string& version) const {
    // The first replacement without a version is remembered while the search goes on for an exact
    // one. Given "a => ../x" and "a v1.2.0 => ../y", version v1.2.0 gets ../y and v1.3.0 gets
    // ../x. The result points into replaces_, so nothing may be added there while it is in use.
    const std::pair<ModReplace, std::string>* any = nullptr;
    for (const auto& r : replaces_) {
      if (r.first.old.path != path) continue;
      if (r.first.old.version == version) return &r;
      if (r.first.old.version.empty() && any == nullptr) any = &r;
    }
    return any;
  }

  std::string replacementDir(const std::pair<ModReplace, std::string>& r) const {
    const std::string& p = r.first.target.path;
    return base::filepath::isAbs(p) ? base::filepath::clean(p) : base::filepath::join(r.second, p);
  }

  // A requirement's own go.mod, or none when the cache lacks it.
  std::optional<ModFile> depModFile(const std::string& path, const std::string& version) {
    // Collects candidate files in order of preference. For a replaced module only the target's
    // go.mod is considered, so the replacement's requirements stand in for the original's.
    std::vector<std::string> tries;
    if (const auto* r = replacement(path, version)) {
      if (r->first.toDir()) {
        tries.push_back(base::filepath::join(replacementDir(*r), "go.mod"));
      } else {
        addCacheTries(r->first.target.path, r->first.target.version, &tries);
      }
    } else {
      addCacheTries(path, version, &tries);
    }
    for (const std::string& t : tries) {
      auto mod = readMod(t, false);
      // A candidate that can't be read or parsed is passed over for the next one. If none works,
      // the module keeps its place in the build list but adds no requirements.
      if (mod.ok()) return std::move(*mod);
    }
    return std::nullopt;
  }

  void addCacheTries(const std::string& path, const std::string& version, std::vector<std::string>* tries) const {
    if (cache_.empty()) return;
    // The module cache stores names in escaped form, with a capital letter written as "!" and its
    // small letter. A name that can't be escaped yields no candidates.
    auto p = escapeModulePath(path);
    auto v = escapeModuleVersion(version);
    if (!p.ok() || !v.ok()) return;
    // The download area comes first because the go command can fetch a module's .mod file there
    // without ever extracting its sources.
    tries->push_back(base::filepath::join(cache_, "cache", "download", *p, "@v", *v + ".mod"));
    auto dir = moduleCacheDir(cache_, path, version);
    if (dir.ok()) tries->push_back(base::filepath::join(*dir, "go.mod"));
  }

  // Minimal version selection: each module at the highest version any
  // module in the graph requires. Below a go 1.17 module the graph is
  // pruned to that module's own go.mod, as the go command prunes it.
  base::Error buildList(ModuleSet& set) {
    std::map<std::string, std::string> selected;
    std::set<std::string> mains;
    for (const Module& m : set.mains) mains.insert(m.path);
    std::set<std::string> expanded;
    size_t steps = 0;
    while (!pending_.empty()) {
      // Bounds the work by counting queue entries, repeated and skipped ones included, not
      // distinct modules.
      if (++steps > 100000) return base::Error(set.file + ": module graph too large");
      Pending p = std::move(pending_.front());
      pending_.pop_front();
      // A requirement on a version the main modules exclude is dropped, as
      // the go command drops it.
      if (mains.count(p.req.path) || excluded_.count(p.req.path + "@" + p.req.version)) continue;
      std::string& have = selected[p.req.path];
      // Only a higher version replaces the one held: v1.2.0, v1.5.0 and v1.3.0 arriving in that
      // order leave v1.5.0.
      if (have.empty() || compareSemver(have, p.req.version) < 0) have = p.req.version;
      // A requirement at the pruning edge still counts for version selection above; only its own
      // go.mod goes unread.
      if (!p.expand) continue;
      // The key includes the version because each version has its own requirements, and even one
      // that loses the selection contributes them. Visiting a key once also ends cycles in the
      // graph.
      std::string key = p.req.path + "@" + p.req.version;
      if (!expanded.insert(key).second) continue;
      auto mod = depModFile(p.req.path, p.req.version);
      if (!mod) continue;
      bool depPruned = !mod->goVersion.empty() && compareGo(mod->goVersion, "1.17") >= 0;
      // A pruned main module reads its requirements' go.mod files but goes
      // deeper only through unpruned modules.
      bool deeper = !p.mainPruned || !depPruned;
      // deeper becomes the children's expand flag. Under a pruned main module, a dependency at go
      // 1.20 has its requirements selected but not opened, while one at go 1.16 has theirs opened
      // too.
      for (const ModRequire& r : mod->require) pending_.push_back({{r.mod.path, r.mod.version}, deeper, p.mainPruned});
    }
    // Runs once the queue is empty, when the versions are final. A replaced module keeps its
    // required path and version, as imports still use that path; only dir points to the
    // replacement.
    for (const auto& [path, version] : selected) {
      Module m;
      m.path = path;
      m.version = version;
      if (const auto* r = replacement(path, version)) {
        if (r->first.toDir()) {
          m.dir = replacementDir(*r);
        } else {
          auto dir = moduleCacheDir(cache_, r->first.target.path, r->first.target.version);
          if (dir.ok() && !cache_.empty()) m.dir = *dir;
        }
      } else if (!cache_.empty()) {
        auto dir = moduleCacheDir(cache_, path, version);
        if (dir.ok()) m.dir = *dir;
      }
      set.deps.push_back(m);
    }
    sortDeps(set);
    return {};
  }

  struct Pending {
    Requirement req;
    // Whether this module's go.mod should be read for further requirements.
    bool expand;
    // Whether the main module at the start of this chain is pruned; handed down unchanged to
    // everything reached from it.
    bool mainPruned;
  };

  const Context& ctxt_;
  std::string cache_;
  std::vector<std::pair<ModReplace, std::string>> replaces_;  // with the directory they are relative to
  std::deque<Pending> pending_;
  std::set<std::string> excluded_;  // path@version
};

// The outcome of one load: either the set or the error, never both. Keeping the error means a
// broken file is not parsed again on every import.
struct Cached {
  std::unique_ptr<ModuleSet> set;
  base::Error err;
};

}  // namespace

base::Result<ModuleSet::Location> ModuleSet::locate(std::string_view importPath) const {
  std::vector<Location> found;
  std::string_view rest;
  // Gathers every match instead of stopping at the first, so that a package supplied by two
  // modules is reported as ambiguous.
  for (const Module& m : mains) {
    if (!underPath(importPath, m.path, &rest)) continue;
    std::string dir = rest.empty() ? m.dir : base::filepath::join(m.dir, rest);
    if (hasGoFiles(dir) && !inNestedModule(m.dir, dir)) found.push_back({&m, dir, false});
  }
  if (vendor) {
    // The vendor tree is consulted only when no main module has the package.
    if (found.empty()) {
      std::string dir = base::filepath::join(root, "vendor", importPath);
      if (hasGoFiles(dir)) {
        Location loc{nullptr, dir, true};
        // The longest module path wins: "example.com/a/b/c" belongs to "example.com/a/b" even if
        // "example.com/a" is listed too. If none matches, module stays null.
        size_t best = 0;
        for (const Module& m : deps)
          if (underPath(importPath, m.path, &rest) && m.path.size() > best) {
            best = m.path.size();
            loc.module = &m;
          }
        return loc;
      }
    }
  } else {
    for (const Module& m : deps) {
      // A module without a directory can't supply a package, but it is looked at again below to
      // give a more exact error.
      if (m.dir.empty() || !underPath(importPath, m.path, &rest)) continue;
      std::string dir = rest.empty() ? m.dir : base::filepath::join(m.dir, rest);
      if (hasGoFiles(dir) && !inNestedModule(m.dir, dir)) found.push_back({&m, dir, false});
    }
  }
  if (found.size() == 1) return found[0];
  std::string ip(importPath);
  if (found.empty()) {
    if (vendor) return base::Error("cannot find package \"" + ip + "\" in:\n\t" +
                                   base::filepath::join(root, "vendor", importPath));
    // Tells a required module whose files are absent apart from a path that no requirement covers.
    for (const Module& m : deps)
      if (underPath(importPath, m.path, &rest) && (m.dir.empty() || !base::isDir(m.dir)))
        return base::Error("cannot find package \"" + ip + "\": module " + m.path + "@" + m.version +
                           " is not in the module cache");
    return base::Error("no required module provides package " + ip);
  }
  std::string msg = "ambiguous import: found package " + ip + " in multiple modules:";
  for (const Location& l : found)
    msg += "\n\t" + l.module->path + (l.module->version.empty() ? "" : " " + l.module->version) + " (" + l.dir + ")";
  return base::Error(msg);
}

bool ModuleSet::importPathOf(const std::string& dir, std::string* importPath, Location* where) const {
  std::string d = base::filepath::clean(dir);
  if (vendor) {
    std::string vendorDir = base::filepath::join(root, "vendor");
    // Tested before the main modules, since root/vendor lies inside the main module's own
    // directory and would otherwise be skipped there.
    if (base::hasPrefix(d, vendorDir + "/")) {
      *importPath = d.substr(vendorDir.size() + 1);
      *where = {nullptr, d, true};
      std::string_view rest;
      size_t best = 0;
      for (const Module& m : deps)
        if (underPath(*importPath, m.path, &rest) && m.path.size() > best) {
          best = m.path.size();
          where->module = &m;
        }
      return true;
    }
  }
  for (const Module& m : mains) {
    if (d != m.dir && !base::hasPrefix(d, m.dir + "/")) continue;
    // Moves on instead of failing, because in a workspace the nested module may itself be a main
    // module later in the list.
    if (inNestedModule(m.dir, d)) continue;
    // rel is empty or begins with "/", so it can be appended directly: "/m/x" in module
    // "example.com/m" at "/m" gives "example.com/m/x".
    std::string rel = d.substr(m.dir.size());
    if (base::hasPrefix(rel, "/vendor/") || rel == "/vendor") continue;
    *importPath = m.path + rel;
    *where = {&m, d, false};
    return true;
  }
  return false;
}

const Module* ModuleSet::moduleOfDir(const std::string& dir) const {
  std::string importPath;
  Location where;
  // May return null even on a match, for a vendored package that modules.txt does not name.
  if (importPathOf(dir, &importPath, &where)) return where.module;
  std::string d = base::filepath::clean(dir);
  const Module* best = nullptr;
  // Picks the deepest directory that holds d, since a directory replacement can lie inside another
  // module's tree.
  for (const Module& m : deps)
    if (!m.dir.empty() && (d == m.dir || base::hasPrefix(d, m.dir + "/")) && (!best || m.dir.size() > best->dir.size()))
      best = &m;
  return best;
}

std::vector<std::pair<std::string, std::string>> ModuleSet::packageRoots() const {
  std::vector<std::pair<std::string, std::string>> out;
  for (const Module& m : mains) out.emplace_back(m.dir, m.path);
  if (vendor) {
    out.emplace_back(base::filepath::join(root, "vendor"), "");
  } else {
    for (const Module& m : deps)
      if (!m.dir.empty()) out.emplace_back(m.dir, m.path);
  }
  return out;
}

// The nearest go.mod and go.work at or above dir (go.work as GOWORK names
// it, none for "off"). Remembered per directory: the importers ask for the
// same few directories again and again.
std::pair<std::string, std::string> moduleFilesAbove(const std::string& dir, const std::string& gowork) {
  static std::mutex mu;
  // Allocated once and never freed, so it stays usable while other static objects are destroyed at
  // exit.
  static auto* known = new std::map<std::string, std::pair<std::string, std::string>>();
  std::string key = gowork + "\n" + dir;
  {
    // The lock is not held during the walk below. Two threads may search for the same directory at
    // once, and the emplace at the end keeps the first entry.
    std::lock_guard<std::mutex> lock(mu);
    if (auto it = known->find(key); it != known->end()) return it->second;
  }
  std::string goMod, goWork;
  // A GOWORK path is taken as given, and the empty test below then stops the walk from replacing
  // it.
  if (gowork != "off" && !gowork.empty()) goWork = gowork;
  // As the go command does, a go.mod or go.work left in the system's
  // temporary directory itself is ignored.
  std::string tempRoot = base::filepath::clean(base::tempDir());
  for (std::string d = dir;;) {
    // Skips this one level only. With "/tmp" as the temporary directory, "/tmp/x/go.mod" counts,
    // "/tmp/go.mod" does not, and the walk goes on to "/".
    if (d == tempRoot) {
      std::string up = base::filepath::dir(d);
      if (up == d) break;
      d = up;
      continue;
    }
    if (goMod.empty()) {
      std::string f = base::filepath::join(d, "go.mod");
      if (base::exists(f) && !base::isDir(f)) goMod = f;
    }
    if (goWork.empty() && gowork != "off") {
      std::string f = base::filepath::join(d, "go.work");
      if (base::exists(f) && !base::isDir(f)) goWork = f;
    }
    std::string up = base::filepath::dir(d);
    if (up == d) break;
    d = up;
  }
  std::lock_guard<std::mutex> lock(mu);
  // Empty results are remembered too, so a go.mod created later in the process goes unnoticed for
  // a directory already asked about.
  known->emplace(key, std::pair{goMod, goWork});
  return {goMod, goWork};
}

base::Result<const ModuleSet*> modulesFor(const Context& ctxt, std::string_view dirIn) {
  // A null set is a normal answer meaning that module mode does not apply; callers must tell it
  // apart from an error.
  if (ctxt.GO111MODULE == "off" || dirIn.empty()) return static_cast<const ModuleSet*>(nullptr);
  auto abs = base::filepath::abs(dirIn);
  if (!abs.ok()) return static_cast<const ModuleSet*>(nullptr);
  std::string dir = *abs;
  // A module in the module cache is never a main module: as for the go
  // command, its imports resolve through the build list of the main module
  // of the working directory. Only without one does its own go.mod serve.
  std::string inCache = ctxt.modCache().empty() ? "" : base::filepath::clean(ctxt.modCache()) + "/";
  if (!inCache.empty() && base::hasPrefix(dir, inCache)) {
    auto wd = base::getwd();
    // Requiring a working directory outside the cache limits the recursion to one level, as the
    // inner call can't enter this branch.
    if (wd.ok() && !base::hasPrefix(*wd, inCache)) {
      auto set = modulesFor(ctxt, *wd);
      if (!set.ok() || *set != nullptr) return set;
    }
  }
  auto [goMod, goWork] = moduleFilesAbove(dir, ctxt.GOWORK);
  if (goWork.empty() && goMod.empty()) return static_cast<const ModuleSet*>(nullptr);
  std::string sub;
  // The Go root's own go.mod files (std, cmd) are no main modules: its
  // packages keep the Go root's rules.
  if (!ctxt.GOROOT.empty() && (ctxt.hasSubdir(base::filepath::join(ctxt.GOROOT, "src"), dir, &sub) ||
                               base::filepath::clean(ctxt.GOROOT) + "/src" == dir))
    return static_cast<const ModuleSet*>(nullptr);
  // GO111MODULE=auto turns module mode on only where a go.mod is found.
  if (ctxt.GO111MODULE == "auto" && goMod.empty()) return static_cast<const ModuleSet*>(nullptr);
  // The key holds what the Loader's result depends on besides file contents: the governing file
  // and its kind, the module cache and GOFLAGS. Directories below the same go.mod thus share one
  // set.
  std::string key = (goWork.empty() ? "mod:" + goMod : "work:" + goWork) + "\n" + ctxt.modCache() + "\n" +
                    ctxt.GOFLAGS;
  static std::mutex mu;
  static std::map<std::string, Cached>* cache = new std::map<std::string, Cached>();
  // Held through the load, so concurrent callers wait instead of building the set twice. The
  // recursive call above happens before this point; made under the lock, it would deadlock on the
  // non-recursive mutex.
  std::lock_guard<std::mutex> lock(mu);
  auto it = cache->find(key);
  if (it == cache->end()) {
    Loader loader(ctxt);
    auto set = goWork.empty() ? loader.single(goMod) : loader.workspace(goWork);
    Cached c;
    if (set.ok()) c.set = std::move(*set);
    else c.err = set.error();
    it = cache->emplace(key, std::move(c)).first;
  }
  if (it->second.err) return it->second.err;
  // The pointer stays valid for the life of the process, because cache entries are neither erased
  // nor replaced.
  return static_cast<const ModuleSet*>(it->second.set.get());
}

std::string workDirInModule(const Context& ctxt) {
  auto wd = base::getwd();
  // An unknown working directory is treated like one outside module mode.
  if (!wd.ok()) return "";
  auto set = modulesFor(ctxt, *wd);
  // A malformed go.mod is reported by the import that reads it.
  if (!set.ok() || *set != nullptr) return *wd;
  return "";
}

}  // namespace gobuild
