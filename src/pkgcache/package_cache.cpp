/*
 * Finds, restores and writes the results of package checks, so that a package whose inputs are the
 * same need not be checked again. stampFiles() describes the source files, keyOf() turns them and
 * the build context into a key, and lookup() and store() use that key in the Store. An entry also
 * has an id, made from the key and the contents of files whose times cannot be relied on; ids go
 * into the keys of dependents, so imports must be handled before their importers. Manifests give a
 * shorter way: pending() files a bare package and reads its entry on first use.
 */
#include "pkgcache/package_cache.h"

#include <sys/stat.h>

#include <cerrno>

#include <algorithm>
#include <ctime>

#include "base/exit.h"
#include "base/fs.h"
#include "base/goroot.h"
#include "base/strings.h"
#include "gotypes/export_write.h"
#include "pkgcache/entry.h"

namespace pkgcache {

namespace {

constexpr int64_t kSecond = 1000000000;

// Shared by disable() and process(): when set before the first process() call, the cache starts
// with default Settings and the environment is not read for it.
bool& disabled() {
  static bool off = false;
  return off;
}

// Remembers only the last root asked about. The version is the trimmed first line of VERSION,
// whatever follows it; an unreadable file counts as "unknown", so a key can still be made.
std::string rootVersion(const std::string& goroot) {
  static std::string root, version;
  if (root != goroot || version.empty()) {
    root = goroot;
    base::Result<std::string> v = base::readFile(goroot + "/VERSION");
    version = v.ok() ? std::string(base::trimSpace(v->substr(0, v->find('\n')))) : "unknown";
  }
  return version;
}

int64_t nowNs() {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<int64_t>(ts.tv_sec) * kSecond + ts.tv_nsec;
}

// A change time that cannot tell two writes apart: none (a file system
// that keeps none), or so recent that a write in the same clock tick, or
// the same second where times have no fraction, may follow unseen. The
// kernel sets the change time on every write and every change of the
// other times, so an older one tells every later change, whatever a tool
// does to the modification time.
bool coarse(const FileStamp& f, int64_t now) {
  int64_t t = f.ctimeNs;
  // A file missing when stamped has size -1 and no content that could be hashed.
  if (f.size < 0) return false;
  // With now at 10 s, a change time of 8.5 s is coarse and one of 7 s is not. The second test
  // gives the same margin to times slightly ahead of this clock.
  return t <= 0 || (now - t < 2 * kSecond && t - now < 2 * kSecond);
}

bool hashFile(const std::string& path, uint64_t* h) {
  base::Result<std::string> content = base::readFile(path);
  if (!content.ok()) return false;
  *h = hash64(*content);
  return true;
}

// store(), idOf() and load() all derive ids here, so the same key and the same hashes in the same
// order give the same id. With nothing hashed, the id depends on the key alone.
Key idFrom(const Key& key, const std::vector<std::pair<std::string, uint64_t>>& hashed) {
  KeyBuilder b;
  b.add(key);
  for (const auto& [name, h] : hashed) b.add(name).add(h);
  return b.key();
}

}  // namespace

bool stampFiles(const std::string& dir, const std::vector<std::string>& names, std::vector<FileStamp>* out) {
  out->clear();
  for (const std::string& n : names) {
    struct stat st;
    if (::stat((dir + "/" + n).c_str(), &st) != 0) {
      // A file made up by the checker's user (the runtime's generated
      // ones), which the rest of the key decides.
      if (errno != ENOENT) return false;
      // Size -1 keeps a missing file apart from an empty one, whose size is 0, so the key changes
      // when the file appears.
      out->push_back({n, -1, 0});
      continue;
    }
    if (!S_ISREG(st.st_mode)) return false;
    out->push_back({n, static_cast<int64_t>(st.st_size),
                    static_cast<int64_t>(st.st_mtim.tv_sec) * kSecond + st.st_mtim.tv_nsec,
                    static_cast<int64_t>(st.st_ctim.tv_sec) * kSecond + st.st_ctim.tv_nsec,
                    static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)});
  }
  // Sorted by name, so the order in which the caller lists the files changes neither the key nor
  // the id.
  std::sort(out->begin(), out->end(), [](const FileStamp& a, const FileStamp& b) { return a.name < b.name; });
  return true;
}

PackageCache& PackageCache::process() {
  // Allocated and not deleted, so the cache is still there when the exit handler flushes it.
  static PackageCache* cache = [] {
    auto* c = new PackageCache(disabled() ? Settings{} : settingsFromEnv());
    // Entries still being written are finished before the process ends.
    base::atExit([] { process().files().flush(); });
    return c;
  }();
  return *cache;
}

void PackageCache::disable() {
  // The flag goes first: if process() builds the cache only now, it must already see it. If the
  // cache exists, the assignment below swaps its store in place, and references to the cache stay
  // valid.
  disabled() = true;
  process().store_ = Store(Settings{});
}

Key PackageCache::keyOf(const gobuild::Context& c, const Inputs& in) const {
  KeyBuilder b;
  b.add(kFormatVersion).add(in.mode);
  b.add(c.GOROOT).add(rootVersion(c.GOROOT));
  b.add(c.GOOS).add(c.GOARCH).add(c.Compiler).add(c.CgoEnabled ? 1 : 0).add(c.UseAllFiles ? 1 : 0);
  for (const auto* tags : {&c.BuildTags, &c.ToolTags, &c.ReleaseTags}) {
    // The count marks where each list ends. Build tags x and y with no tool tags add 2, x, y, 0,
    // while build tag x with tool tag y adds 1, x, 1, y.
    b.add(tags->size());
    for (const std::string& t : *tags) b.add(t);
  }
  b.add(in.importPath).add(in.dir);
  b.add(in.files.size());
  for (const FileStamp& f : in.files)
    b.add(f.name).add(static_cast<uint64_t>(f.size)).add(static_cast<uint64_t>(f.mtimeNs))
        .add(static_cast<uint64_t>(f.ctimeNs)).add(f.dev).add(f.ino);
  b.add(in.imports.size());
  // The import's id, not its key, goes in: when a dependency's hashed contents change, its id
  // changes, and with it the key of this package.
  for (const auto& [path, id] : in.imports) b.add(path).add(id);
  return b.key();
}

gotypes::Package* PackageCache::lookup(const Key& key, const Inputs& in, gotypes::PackageMap& packages, Key* id) {
  Entry e;
  // The imports are already part of the key; comparing them as well makes a miss of an entry that
  // merely shares the hash.
  if (!readEntry(key, in.importPath, &e) || e.imports != in.imports) return nullptr;
  // Contents hashed when the entry was written must be unchanged; a file
  // whose time is coarse now and was not hashed then is not trusted.
  int64_t now = nowNs();
  for (const FileStamp& f : in.files) {
    // A file hashed in the entry passes here even when coarse, because load() reads it again and
    // compares the contents.
    auto it = std::find_if(e.hashed.begin(), e.hashed.end(), [&](const auto& h) { return h.first == f.name; });
    if (it == e.hashed.end() && coarse(f, now)) return nullptr;
  }
  return load(e, in.dir, packages, id);
}

bool PackageCache::readEntry(const Key& key, const std::string& importPath, Entry* e) {
  return entryFrom(store_.read(key), key, importPath, e);
}

bool PackageCache::entryFrom(const std::optional<std::string>& bytes, const Key& key, const std::string& importPath,
                             Entry* e) {
  // The key and import path held inside the entry must match too, so a file lying under another
  // key's name is a miss.
  return bytes && decodeEntry(*bytes, e) == ReadStatus::Ok && e->key == key && e->importPath == importPath;
}

namespace {

// The objects of a package still to be read from its entry.
class PendingEntry : public gotypes::LazyObjects {
 public:
  PendingEntry(PackageCache* cache, Loaded l, gotypes::Package* pkg, gotypes::PackageMap* packages,
               std::function<void()> drop)
      : cache_(cache), l_(std::move(l)), pkg_(pkg), packages_(packages), drop_(std::move(drop)) {}
  // The scope is asked only after load() has detached this object from it, so the lookup does not
  // come back here.
  gotypes::Object* resolve(std::string_view name) override {
    load();
    return pkg_->scope->lookup(name);
  }
  void resolveAll() override {
    load();
    pkg_->scope->all();
  }
  std::vector<std::string_view> declaredNames() override {
    load();
    return pkg_->scope->declaredNames();
  }

 private:
  void load() {
    // Being detached marks the entry as already asked for. Detaching before the read means that a
    // scope access during the read does not start a second one, and that a failed read is not
    // repeated.
    if (pkg_->scope->lazy != this) return;
    pkg_->scope->lazy = nullptr;
    Key id;
    if (!cache_->readPending(l_, *packages_, &id) && drop_) drop_();
  }
  PackageCache* cache_;
  Loaded l_;
  gotypes::Package* pkg_;
  gotypes::PackageMap* packages_;
  std::function<void()> drop_;
};

}  // namespace

// The package is filed with just its path and name, so others can refer to it before its entry is
// read. The map is kept by address and must stay in place while the scope may still be asked. A
// path already filed gives nullptr.
gotypes::Package* PackageCache::pending(const Loaded& l, gotypes::PackageMap& packages, std::function<void()> drop) {
  if (packages.count(l.path) || !enabled()) return nullptr;
  gotypes::Package* pkg = gotypes::newPackage(l.path, l.pkgName);
  packages[l.path] = pkg;
  // Never freed, as the package is not.
  pkg->scope->lazy = new PendingEntry(this, l, pkg, &packages, std::move(drop));
  return pkg;
}

bool PackageCache::readPending(const Loaded& l, gotypes::PackageMap& packages, Key* id) {
  Entry e;
  // Comparing ids ties the read to the very entry the manifest named: one rewritten under the same
  // key with other file hashes has another id and is refused.
  return entryFrom(store_.read(l.key), l.key, l.path, &e) && e.id == l.id && load(e, l.dir, packages, id);
}

// Sets id on success only, and to the stored id rather than a fresh one: files that were coarse at
// writing may have aged since, and an id without their hashes would give dependents other keys.
gotypes::Package* PackageCache::load(const Entry& e, const std::string& dir, gotypes::PackageMap& packages, Key* id) {
  for (const auto& [name, hash] : e.hashed) {
    uint64_t h = 0;
    if (!hashFile(dir + "/" + name, &h) || h != hash) return nullptr;
  }
  // Recomputing the id from the entry's own parts catches a hash list and id that do not belong
  // together.
  if (idFrom(e.key, e.hashed) != e.id) return nullptr;
  base::Result<gotypes::Package*> pkg = gotypes::readIndexedDataLazily(e.importPath, e.data, packages);
  if (!pkg.ok() || !*pkg) return nullptr;
  // The imports as the check found them, not every package the data names.
  std::vector<gotypes::Package*> imports;
  for (const auto& [path, impId] : e.imports) {
    auto it = packages.find(path);
    if (it != packages.end() && it->second) imports.push_back(it->second);
  }
  // unique() drops only neighbours, so sorting by path first brings together a package reached
  // through two import paths.
  std::sort(imports.begin(), imports.end(), [](auto* a, auto* b) { return a->path < b->path; });
  imports.erase(std::unique(imports.begin(), imports.end()), imports.end());
  (*pkg)->imports = std::move(imports);
  *id = e.id;
  return *pkg;
}

Key PackageCache::idOf(const Key& key, const Inputs& in) const {
  int64_t now = nowNs();
  std::vector<std::pair<std::string, uint64_t>> hashed;
  for (const FileStamp& f : in.files) {
    if (!coarse(f, now)) continue;
    uint64_t h = 0;
    // An unreadable file counts as hash 0, so there is an id in every case; nothing is written
    // under it here.
    if (!hashFile(in.dir + "/" + f.name, &h)) h = 0;
    hashed.emplace_back(f.name, h);
  }
  return idFrom(key, hashed);
}

Key PackageCache::store(const Key& key, const Inputs& in, const gotypes::Package* pkg, const gosrc::FileSet& fset) {
  Entry e;
  e.key = key;
  e.importPath = in.importPath;
  e.imports = in.imports;
  int64_t now = nowNs();
  for (const FileStamp& f : in.files) {
    if (!coarse(f, now)) continue;
    uint64_t h = 0;
    // Without the hash the entry could not be verified later, so none is written and the caller
    // gets just an id.
    if (!hashFile(in.dir + "/" + f.name, &h)) return idOf(key, in);
    e.hashed.emplace_back(f.name, h);
  }
  e.id = idFrom(key, e.hashed);
  // The id is worked out before this test because dependents need it for their own keys even with
  // the cache off.
  if (!enabled()) return e.id;
  base::Result<std::string> data = gotypes::writeIndexedData(pkg, fset);
  if (!data.ok()) return e.id;
  e.data = std::move(*data);
  store_.write(key, encodeEntry(e));
  return e.id;
}

}  // namespace pkgcache

namespace pkgcache {

Key PackageCache::manifestKey(const gobuild::Context& c, const std::vector<std::string>& parts) const {
  KeyBuilder b;
  // Manifests share the Store with package entries, and the word "manifest" sets their keys apart.
  // Unlike keyOf(), this also covers settings such as GOPATH, GOFLAGS and GOWORK, which affect
  // where a dependency is found.
  b.add(kFormatVersion).add("manifest").add(c.GOROOT).add(rootVersion(c.GOROOT));
  for (const std::string* v : {&c.GOOS, &c.GOARCH, &c.GOPATH, &c.Compiler, &c.GO111MODULE, &c.GOFLAGS, &c.GOMODCACHE, &c.GOWORK})
    b.add(*v);
  b.add(c.CgoEnabled ? 1 : 0).add(c.UseAllFiles ? 1 : 0);
  for (const auto* tags : {&c.BuildTags, &c.ToolTags, &c.ReleaseTags}) {
    b.add(tags->size());
    for (const std::string& t : *tags) b.add(t);
  }
  b.add(parts.size());
  for (const std::string& p : parts) b.add(p);
  return b.key();
}

std::optional<Manifest> PackageCache::readManifest(const Key& key) {
  std::optional<std::string> bytes = store_.read(key);
  Manifest m;
  // Checks only that the bytes are a manifest of this key; whether the paths in it still look the
  // same is for unchanged() to tell.
  if (!bytes || !decodeManifest(*bytes, key, &m)) return std::nullopt;
  return m;
}

void PackageCache::writeManifest(const Key& key, const Manifest& m) {
  std::vector<Key> needs;
  // The manifest is written only if none of these entries failed to be written before it. Archives
  // are left out, as they have no entry in the store.
  for (const Loaded& l : m.loaded)
    if (!l.archive) needs.push_back(l.key);
  store_.write(key, encodeManifest(key, m), std::move(needs));
}

}  // namespace pkgcache
