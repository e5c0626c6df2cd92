/*
 * Describes the target of a build and decides which Go files take part in it. contextFromEnv
 * derives the description from environment variables, in an order that matters: the tool tags
 * depend on the system, the architecture, the root and the release, and the release is read back
 * from the release tags. File selection has two tests, goodOSArchFile on the name and shouldBuild
 * on the leading comments; both come down to matchTag, which also notes each tag it is asked about
 * when the caller passes a set. The directory methods work out the source roots and the module
 * cache from the same fields.
 */
#include "gobuild/context.h"

#include <algorithm>
#include <cstdlib>

#include "base/filepath.h"
#include "base/fs.h"
#include "base/goroot.h"
#include "base/strings.h"
#include "gobuild/constraint.h"
#include "gobuild/fsys.h"
#include "gobuild/syslist.h"

namespace gobuild {

namespace {

// A variable that is set but empty counts as unset.
std::string envOr(const std::function<const char*(const char*)>& getenv, const char* name, std::string_view def) {
  const char* v = getenv(name);
  if (v != nullptr && *v != '\0') return v;
  return std::string(def);
}

// Applies GOEXPERIMENT to the experiments on: "name" turns one on,
// "noname" off, "none" all of those before it.
void applyExperiments(std::vector<std::string>& on, const char* goexperiment) {
  // The list is read from left to right, so order counts: "arenas,none" leaves nothing on,
  // "none,arenas" leaves only arenas.
  if (goexperiment == nullptr) return;
  for (std::string_view f : base::split(goexperiment, ",")) {
    f = base::trimSpace(f);
    if (f.empty()) continue;
    // Has to be tested before the "no" prefix, or "none" would read as turning off an experiment
    // called "ne".
    if (f == "none") {
      on.clear();
      continue;
    }
    bool enable = !base::hasPrefix(f, "no");
    std::string name(enable ? f : f.substr(2));
    // The lookup keeps names unique: turning on what is on, or off what is off, changes nothing.
    auto it = std::find(on.begin(), on.end(), name);
    if (enable && it == on.end()) on.push_back(name);
    if (!enable && it != on.end()) on.erase(it);
  }
}

// The goexperiment tags of Go 1.19 (and, unverified, the releases up to
// 1.25): the toolchain's baseline for the architecture, adjusted by
// GOEXPERIMENT. The register ABI
// is always on where it is the only ABI and never on where there is none.
std::vector<std::string> toolTags19(std::string_view goarch, const char* goexperiment) {
  bool regabiAlways = goarch == "amd64" || goarch == "arm64" || goarch == "ppc64" || goarch == "ppc64le";
  bool regabiSupported = regabiAlways || goarch == "riscv64";
  std::vector<std::string> on;
  if (regabiSupported) on = {"regabiwrappers", "regabiargs"};
  applyExperiments(on, goexperiment);
  std::vector<std::string> tags;
  for (const std::string& name : on) {
    bool regabi = name == "regabiwrappers" || name == "regabiargs";
    // The register ABI names are dropped here when GOEXPERIMENT has no say over them, and added
    // back below where they are fixed on. On amd64 "noregabiargs" thus has no effect, and "arenas"
    // gives arenas, regabiwrappers, regabiargs in that order. On riscv64 "noregabiargs" leaves
    // regabiwrappers alone.
    if (regabi && (!regabiSupported || regabiAlways)) continue;
    tags.push_back("goexperiment." + name);
  }
  if (regabiAlways) {
    tags.push_back("goexperiment.regabiwrappers");
    tags.push_back("goexperiment.regabiargs");
  }
  return tags;
}

// Go 1.26's experiments in the order the toolchain lists their tags;
// others follow in the order given.
constexpr std::string_view experimentOrder26[] = {
    "fieldtrack", "preemptibleloops", "staticlockranking", "boringcrypto", "regabiwrappers",
    "regabiargs", "heapminimum512kib", "arenas", "cgocheck2", "loopvar", "newinliner", "dwarf5",
    "jsonv2", "greenteagc", "randomizedheapbase64", "runtimefreegc", "sizespecializedmalloc",
    "goroutineleakprofile", "simd", "runtimesecret"};

// The settings that a root's src/internal/buildcfg/zbootstrap.go records as
// its defaults ("const DefaultGOAMD64 = `v1`"); "" where it has none.
std::string bootstrapDefault(const std::string& goroot, std::string_view name) {
  // A plain text search, not a parse; an unreadable file, an absent constant and an unclosed
  // backquote all read as no default.
  auto file = base::readFile(base::filepath::join(goroot, "src", "internal", "buildcfg", "zbootstrap.go"));
  if (!file.ok()) return "";
  const std::string& text = *file;
  std::string head = "const Default" + std::string(name) + " = `";
  size_t at = text.find(head);
  if (at == std::string::npos) return "";
  at += head.size();
  size_t end = text.find('`', at);
  return end == std::string::npos ? "" : text.substr(at, end - at);
}

// Go 1.26's architecture feature tags ("amd64.v1", "arm64.v8.0", ...) for
// the level the environment or the root's defaults give; a level implies
// the tags of the levels below it.
std::vector<std::string> featureTags26(std::string_view goarch, const std::string& goroot,
                                       const std::function<const char*(const char*)>& getenv) {
  auto level = [&](const char* var, const char* fallback) {
    const char* v = getenv(var);
    std::string s = v != nullptr && *v != '\0' ? v : bootstrapDefault(goroot, std::string(var).substr(2));
    if (s.empty()) s = fallback;
    // Options after a comma ("7,softfloat", "v8.3,lse") add no tags.
    return s.substr(0, s.find(','));
  };
  std::string arch(goarch);
  // Tags for each level from the first up to at: for amd64, "v3" gives amd64.v1, amd64.v2 and
  // amd64.v3. A level that is not in the list counts as the lowest one.
  auto series = [&](const std::vector<std::string>& levels, const std::string& at) {
    std::vector<std::string> tags;
    auto it = std::find(levels.begin(), levels.end(), at);
    if (it == levels.end()) it = levels.begin();
    for (auto l = levels.begin(); l <= it; ++l) tags.push_back(arch + "." + *l);
    return tags;
  };
  if (goarch == "386") return {"386." + level("GO386", "sse2")};
  if (goarch == "amd64") return series({"v1", "v2", "v3", "v4"}, level("GOAMD64", "v1"));
  if (goarch == "arm") return series({"5", "6", "7"}, level("GOARM", "7"));
  if (goarch == "arm64") {
    // v9.N includes v8.(N+5).
    std::string at = level("GOARM64", "v8.0");
    std::vector<std::string> v8, v9;
    for (int i = 0; i <= 9; i++) v8.push_back("v8." + std::to_string(i));
    for (int i = 0; i <= 5; i++) v9.push_back("v9." + std::to_string(i));
    auto in9 = std::find(v9.begin(), v9.end(), at);
    if (in9 == v9.end()) return series(v8, at);
    std::vector<std::string> tags = series(v9, at);
    std::vector<std::string> below = series(v8, v8[static_cast<size_t>(in9 - v9.begin()) + 5]);
    tags.insert(tags.end(), below.begin(), below.end());
    return tags;
  }
  if (goarch == "mips" || goarch == "mipsle") return {arch + "." + level("GOMIPS", "hardfloat")};
  if (goarch == "mips64" || goarch == "mips64le") return {arch + "." + level("GOMIPS64", "hardfloat")};
  if (goarch == "ppc64" || goarch == "ppc64le") return series({"power8", "power9", "power10"}, level("GOPPC64", "power8"));
  if (goarch == "riscv64") return series({"rva20u64", "rva22u64", "rva23u64"}, level("GORISCV64", "rva20u64"));
  if (goarch == "wasm") return {"wasm.satconv", "wasm.signext"};
  return {};
}

// The tool tags of Go 1.26: the baseline experiments (the register ABI
// wherever it exists, which GOEXPERIMENT cannot turn off; DWARF 5 except
// on Apple systems and AIX; the Green Tea collector; the randomized heap
// base) adjusted by GOEXPERIMENT, then the architecture's feature tags.
std::vector<std::string> toolTags26(std::string_view goos, std::string_view goarch, const std::string& goroot,
                                    const std::function<const char*(const char*)>& getenv) {
  bool regabi = goarch == "amd64" || goarch == "arm64" || goarch == "loong64" || goarch == "ppc64" ||
                goarch == "ppc64le" || goarch == "riscv64" || goarch == "s390x";
  std::vector<std::string> on = {"greenteagc", "randomizedheapbase64"};
  if (goos != "darwin" && goos != "ios" && goos != "aix") on.push_back("dwarf5");
  applyExperiments(on, getenv("GOEXPERIMENT"));
  // Whatever GOEXPERIMENT did to these two is undone before they are added by architecture. That
  // makes them fixed, even after "none", and keeps them from appearing twice.
  std::erase_if(on, [](const std::string& n) { return n == "regabiwrappers" || n == "regabiargs"; });
  if (regabi) {
    on.push_back("regabiwrappers");
    on.push_back("regabiargs");
  }
  // Names outside the table all rank just past its end, and the stable sort then keeps them in the
  // order given. For linux/amd64 with GOEXPERIMENT unset the result is regabiwrappers, regabiargs,
  // dwarf5, greenteagc, randomizedheapbase64.
  auto rank = [](const std::string& n) {
    const auto* end = std::end(experimentOrder26);
    return static_cast<size_t>(std::find(std::begin(experimentOrder26), end, n) - std::begin(experimentOrder26));
  };
  std::stable_sort(on.begin(), on.end(), [&](const std::string& a, const std::string& b) { return rank(a) < rank(b); });
  std::vector<std::string> tags;
  for (const std::string& n : on) tags.push_back("goexperiment." + n);
  std::vector<std::string> features = featureTags26(goarch, goroot, getenv);
  tags.insert(tags.end(), features.begin(), features.end());
  return tags;
}

}  // namespace

// Oldest first: minor version 21 gives go1.1 to go1.21. Context::release reads the last entry, so
// the newest must stay at the end.
std::vector<std::string> releaseTags(const std::string& goroot) {
  int minor = base::goroot::minorOf(goroot);
  std::vector<std::string> tags;
  for (int i = 1; i <= minor; i++) tags.push_back("go1." + std::to_string(i));
  return tags;
}

// The environment comes in as a function, so a context can be built from other settings than those
// of the process.
Context contextFromEnv(const std::function<const char*(const char*)>& getenv) {
  Context c;
  c.GOARCH = envOr(getenv, "GOARCH", hostArch());
  c.GOOS = envOr(getenv, "GOOS", hostOS());
  std::string goroot = envOr(getenv, "GOROOT", base::goroot::compiledDefault());
  c.GOROOT = goroot.empty() ? "" : base::filepath::clean(goroot);
  const char* gopath = getenv("GOPATH");
  if (gopath != nullptr && *gopath != '\0') {
    c.GOPATH = gopath;
  } else if (const char* home = getenv("HOME"); home != nullptr && *home != '\0') {
    // The toolchain's default workspace, unless it is the Go root itself.
    std::string def = base::filepath::join(home, "go");
    // Both sides are cleaned, so a trailing slash does not hide that they are the same directory.
    // If they are, GOPATH stays empty.
    if (base::filepath::clean(def) != base::filepath::clean(goroot)) c.GOPATH = def;
  }
  c.Compiler = "gc";
  const char* cgo = getenv("CGO_ENABLED");
  std::string_view cgoValue = cgo == nullptr ? "" : cgo;
  // Only "1" and "0" decide; any other value, like an unset variable, falls through to the default
  // for the target.
  if (cgoValue == "1") {
    c.CgoEnabled = true;
  } else if (cgoValue == "0") {
    c.CgoEnabled = false;
  } else {
    // Cross builds have no C compiler for the target by default.
    c.CgoEnabled = c.GOOS == hostOS() && c.GOARCH == hostArch() && cgoEnabledByDefault(c.GOOS, c.GOARCH);
  }
  // Must come before the call to release below, which reads these tags to choose between the two
  // sets of tool tag rules.
  c.ReleaseTags = releaseTags(c.GOROOT);
  if (c.release() >= 26)
    c.ToolTags = toolTags26(c.GOOS, c.GOARCH, c.GOROOT, getenv);
  else
    c.ToolTags = toolTags19(c.GOARCH, getenv("GOEXPERIMENT"));
  // Copied as they stand, even when empty; an unset variable leaves its field alone.
  for (auto [name, field] : {std::pair{"GO111MODULE", &c.GO111MODULE}, std::pair{"GOFLAGS", &c.GOFLAGS},
                             std::pair{"GOMODCACHE", &c.GOMODCACHE}, std::pair{"GOWORK", &c.GOWORK}})
    if (const char* v = getenv(name); v != nullptr) *field = v;
  return c;
}

// The minor version from the last release tag: "go1.21" gives 21, with reading stopped at the
// first character that is not a digit. Without tags the newest known release is assumed.
int Context::release() const {
  if (ReleaseTags.empty()) return base::goroot::newestMinor;
  std::string_view last = ReleaseTags.back();
  int n = 0;
  for (char ch : base::trimPrefix(last, "go1.")) {
    if (ch < '0' || ch > '9') break;
    n = n * 10 + (ch - '0');
  }
  return n;
}

const Context& Default() {
  // Built on the first call and kept, so later changes to the environment do not show.
  static const Context ctx = contextFromEnv([](const char* name) { return std::getenv(name); });
  return ctx;
}

bool isLocalImport(std::string_view path) {
  return path == "." || path == ".." || base::hasPrefix(path, "./") || base::hasPrefix(path, "../");
}

std::vector<std::string> Context::gopath() const {
  std::vector<std::string> all;
  for (std::string_view p : base::split(GOPATH, ":")) {
    // GOPATH=$GOROOT is a common mistake, and "~" an unexpanded home.
    if (p.empty() || p == GOROOT || base::hasPrefix(p, "~")) continue;
    all.emplace_back(p);
  }
  return all;
}

// The Go root comes before the workspaces, which follow in GOPATH order; directories that do not
// exist are left out.
std::vector<std::string> Context::SrcDirs() const {
  std::vector<std::string> all;
  if (!GOROOT.empty() && Compiler != "gccgo") {
    std::string dir = base::filepath::join(GOROOT, "src");
    if (base::isDir(dir)) all.push_back(dir);
  }
  for (const std::string& p : gopath()) {
    std::string dir = base::filepath::join(p, "src");
    if (base::isDir(dir)) all.push_back(dir);
  }
  return all;
}

std::string Context::modCache() const {
  if (!GOMODCACHE.empty()) return base::filepath::clean(GOMODCACHE);
  // The toolchain takes the first entry as it stands, GOROOT or not.
  std::string_view first = std::string_view(GOPATH).substr(0, GOPATH.find(':'));
  if (first.empty()) return "";
  return base::filepath::join(first, "pkg", "mod");
}

bool Context::matchTag(std::string_view name, TagSet* allTags) const {
  // Noted before any test, so the set also holds tags that do not match, and holds them as
  // written, before the renaming below.
  if (allTags != nullptr) allTags->emplace(name);
  if (CgoEnabled && name == "cgo") return true;
  if (name == GOOS || name == GOARCH || name == Compiler) return true;
  // This and the next two hold one way only: an android build satisfies "linux", but a linux build
  // does not satisfy "android".
  if (GOOS == "android" && name == "linux") return true;
  if (GOOS == "illumos" && name == "solaris") return true;
  if (GOOS == "ios" && name == "darwin") return true;
  if (name == "unix" && isUnixOS(GOOS)) return true;
  // The old name of the experiment.
  if (name == "boringcrypto") name = "goexperiment.boringcrypto";
  for (const auto* list : {&BuildTags, &ToolTags, &ReleaseTags})
    for (const std::string& tag : *list)
      if (tag == name) return true;
  return false;
}

bool Context::goodOSArchFile(std::string_view name, TagSet* allTags) const {
  // Cut at the first dot, not the last, so "foo_linux.pb.go" is judged as "foo_linux".
  name = name.substr(0, name.find('.'));
  // Only what follows the first "_" counts, so linux.go is no OS file.
  size_t i = name.find('_');
  if (i == std::string_view::npos) return true;
  // The text starts with "_", so the first piece is empty: "x_linux_amd64_test.go" gives "",
  // "linux", "amd64", "test", and the last is then dropped.
  std::vector<std::string_view> l = base::split(name.substr(i), "_");
  if (!l.empty() && l.back() == "test") l.pop_back();
  size_t n = l.size();
  if (n >= 2 && isKnownOS(l[n - 2]) && isKnownArch(l[n - 1])) {
    // Both calls are made before the results are joined, so that allTags gets both names.
    bool arch = matchTag(l[n - 1], allTags);
    bool os = matchTag(l[n - 2], allTags);
    return arch && os;
  }
  // Only the last piece counts here. In "foo_amd64_linux" the order is not system then
  // architecture, so the file depends on linux alone.
  if (n >= 1 && (isKnownOS(l[n - 1]) || isKnownArch(l[n - 1]))) return matchTag(l[n - 1], allTags);
  return true;
}

namespace {

bool isGoBuildComment(std::string_view line) {
  constexpr std::string_view prefix = "//go:build";
  if (!base::hasPrefix(line, prefix)) return false;
  line = base::trimSpace(line);
  std::string_view rest = line.substr(prefix.size());
  return rest.empty() || base::trimSpace(rest).size() < rest.size();
}

// The views point into the content given to parseFileHeader and are valid only as long as it is.
struct FileHeader {
  std::string_view trimmed;  // the comment block that +build lines may sit in
  std::string_view goBuild;
  bool hasGoBuild = false;
};

// The leading run of comment and blank lines, cut at the last blank line
// before the first other text, and the //go:build line anywhere in it.
base::Result<FileHeader> parseFileHeader(std::string_view content) {
  FileHeader h;
  size_t end = 0;
  std::string_view p = content;
  bool ended = false;
  bool inSlashStar = false;
  while (!p.empty()) {
    std::string_view line = p;
    size_t nl = line.find('\n');
    if (nl != std::string_view::npos) {
      line = p.substr(0, nl);
      p = p.substr(nl + 1);
    } else {
      p = {};
    }
    line = base::trimSpace(line);
    if (line.empty() && !ended) {
      // p already starts after the blank line, so end lies just past it. "// +build linux"
      // directly above the package clause has no blank line after it and is left out of trimmed,
      // so shouldBuild does not see it.
      end = content.size() - p.size();
      continue;
    }
    // The first line that does not start with "//", a block comment included, fixes end for good;
    // the scan itself goes on, because a //go:build line may still follow.
    if (!base::hasPrefix(line, "//")) ended = true;
    // Inside a block comment the same text is only prose and does not count.
    if (!inSlashStar && isGoBuildComment(line)) {
      if (h.hasGoBuild) return base::Error("multiple //go:build comments");
      h.goBuild = line;
      h.hasGoBuild = true;
    }
    bool stop = false;
    while (!line.empty()) {
      if (inSlashStar) {
        size_t i = line.find("*/");
        if (i != std::string_view::npos) {
          inSlashStar = false;
          line = base::trimSpace(line.substr(i + 2));
          continue;
        }
        break;
      }
      if (base::hasPrefix(line, "//")) break;
      if (base::hasPrefix(line, "/*")) {
        inSlashStar = true;
        line = base::trimSpace(line.substr(2));
        continue;
      }
      stop = true;
      break;
    }
    if (stop) break;
  }
  h.trimmed = content.substr(0, end);
  return h;
}

}  // namespace

base::Result<bool> Context::shouldBuild(std::string_view content, TagSet* allTags) const {
  auto header = parseFileHeader(content);
  if (!header.ok()) return header.error();
  auto ok = [&](const std::string& tag) { return matchTag(tag, allTags); };
  // A //go:build line settles the matter alone; any +build lines beside it are not read.
  if (header->hasGoBuild) {
    auto x = parseConstraint(header->goBuild);
    if (!x.ok()) return base::Error("parsing //go:build line: " + x.error().message());
    return x->eval(ok);
  }
  // Each +build line must hold, so "// +build linux" above "// +build amd64" needs both. The loop
  // does not stop at the first failure, so the tags of later lines still reach allTags.
  bool build = true;
  std::string_view p = header->trimmed;
  while (!p.empty()) {
    std::string_view line = p;
    size_t nl = line.find('\n');
    if (nl != std::string_view::npos) {
      line = p.substr(0, nl);
      p = p.substr(nl + 1);
    } else {
      p = {};
    }
    line = base::trimSpace(line);
    if (!base::hasPrefix(line, "//") || line.find("+build") == std::string_view::npos) continue;
    if (!isPlusBuild(line)) continue;
    auto x = parseConstraint(line);
    if (x.ok() && !x->eval(ok)) build = false;
  }
  return build;
}

bool Context::matchAuto(std::string_view text, TagSet* allTags) const {
  // An operator or parenthesis marks the newer syntax: "linux && amd64" is read as //go:build,
  // "linux,amd64" as +build. Text that does not parse matches nothing.
  std::string line = base::containsAny(text, "&|()") ? "//go:build " : "// +build ";
  line += text;
  auto x = parseConstraint(line);
  if (!x.ok()) return false;
  return x->eval([&](const std::string& tag) { return matchTag(tag, allTags); });
}

}  // namespace gobuild
