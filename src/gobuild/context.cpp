#include "gobuild/context.h"

#include <algorithm>
#include <cstdlib>

#include "base/filepath.h"
#include "base/fs.h"
#include "base/strings.h"
#include "gobuild/constraint.h"
#include "gobuild/fsys.h"
#include "gobuild/syslist.h"

#ifndef KORVANA_DEFAULT_GOROOT
#define KORVANA_DEFAULT_GOROOT "/usr/lib/go"
#endif

namespace gobuild {

namespace {

// The release this tool was made beside; used when VERSION is missing.
constexpr int knownMinor = 19;

std::string envOr(const std::function<const char*(const char*)>& getenv, const char* name, std::string_view def) {
  const char* v = getenv(name);
  if (v != nullptr && *v != '\0') return v;
  return std::string(def);
}

// The goexperiment tags: the toolchain's baseline for the architecture,
// adjusted by GOEXPERIMENT ("name" on, "noname" off, "none" all off). The
// register ABI is always on where it is the only ABI and never on where
// there is none.
std::vector<std::string> toolTags(std::string_view goarch, const char* goexperiment) {
  bool regabiAlways = goarch == "amd64" || goarch == "arm64" || goarch == "ppc64" || goarch == "ppc64le";
  bool regabiSupported = regabiAlways || goarch == "riscv64";
  std::vector<std::string> on;
  if (regabiSupported) on = {"regabiwrappers", "regabiargs"};
  if (goexperiment != nullptr) {
    for (std::string_view f : base::split(goexperiment, ",")) {
      f = base::trimSpace(f);
      if (f.empty()) continue;
      if (f == "none") {
        on.clear();
        continue;
      }
      bool enable = !base::hasPrefix(f, "no");
      std::string name(enable ? f : f.substr(2));
      auto it = std::find(on.begin(), on.end(), name);
      if (enable && it == on.end()) on.push_back(name);
      if (!enable && it != on.end()) on.erase(it);
    }
  }
  std::vector<std::string> tags;
  for (const std::string& name : on) {
    bool regabi = name == "regabiwrappers" || name == "regabiargs";
    if (regabi && (!regabiSupported || regabiAlways)) continue;
    tags.push_back("goexperiment." + name);
  }
  if (regabiAlways) {
    tags.push_back("goexperiment.regabiwrappers");
    tags.push_back("goexperiment.regabiargs");
  }
  return tags;
}

}  // namespace

std::vector<std::string> releaseTags(const std::string& goroot) {
  int minor = knownMinor;
  bool whole;
  auto text = readFileHead(base::filepath::join(goroot, "VERSION"), 4096, &whole);
  if (text.ok()) {
    std::string_view v = *text;
    size_t at = v.find("go1.");
    if (at != std::string_view::npos) {
      size_t i = at + 4;
      int n = 0;
      bool digits = false;
      while (i < v.size() && v[i] >= '0' && v[i] <= '9' && n < 1000) {
        n = n * 10 + (v[i++] - '0');
        digits = true;
      }
      if (digits) minor = n;
    }
  }
  std::vector<std::string> tags;
  for (int i = 1; i <= minor; i++) tags.push_back("go1." + std::to_string(i));
  return tags;
}

Context contextFromEnv(const std::function<const char*(const char*)>& getenv) {
  Context c;
  c.GOARCH = envOr(getenv, "GOARCH", hostArch());
  c.GOOS = envOr(getenv, "GOOS", hostOS());
  std::string goroot = envOr(getenv, "GOROOT", KORVANA_DEFAULT_GOROOT);
  c.GOROOT = goroot.empty() ? "" : base::filepath::clean(goroot);
  const char* gopath = getenv("GOPATH");
  if (gopath != nullptr && *gopath != '\0') {
    c.GOPATH = gopath;
  } else if (const char* home = getenv("HOME"); home != nullptr && *home != '\0') {
    // The toolchain's default workspace, unless it is the Go root itself.
    std::string def = base::filepath::join(home, "go");
    if (base::filepath::clean(def) != base::filepath::clean(goroot)) c.GOPATH = def;
  }
  c.Compiler = "gc";
  const char* cgo = getenv("CGO_ENABLED");
  std::string_view cgoValue = cgo == nullptr ? "" : cgo;
  if (cgoValue == "1") {
    c.CgoEnabled = true;
  } else if (cgoValue == "0") {
    c.CgoEnabled = false;
  } else {
    // Cross builds have no C compiler for the target by default.
    c.CgoEnabled = c.GOOS == hostOS() && c.GOARCH == hostArch() && cgoEnabledByDefault(c.GOOS, c.GOARCH);
  }
  c.ToolTags = toolTags(c.GOARCH, getenv("GOEXPERIMENT"));
  for (auto [name, field] : {std::pair{"GO111MODULE", &c.GO111MODULE}, std::pair{"GOFLAGS", &c.GOFLAGS},
                             std::pair{"GOMODCACHE", &c.GOMODCACHE}, std::pair{"GOWORK", &c.GOWORK}})
    if (const char* v = getenv(name); v != nullptr) *field = v;
  c.ReleaseTags = releaseTags(c.GOROOT);
  return c;
}

const Context& Default() {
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
  if (allTags != nullptr) allTags->emplace(name);
  if (CgoEnabled && name == "cgo") return true;
  if (name == GOOS || name == GOARCH || name == Compiler) return true;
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
  name = name.substr(0, name.find('.'));
  // Only what follows the first "_" counts, so linux.go is no OS file.
  size_t i = name.find('_');
  if (i == std::string_view::npos) return true;
  std::vector<std::string_view> l = base::split(name.substr(i), "_");
  if (!l.empty() && l.back() == "test") l.pop_back();
  size_t n = l.size();
  if (n >= 2 && isKnownOS(l[n - 2]) && isKnownArch(l[n - 1])) {
    bool arch = matchTag(l[n - 1], allTags);
    bool os = matchTag(l[n - 2], allTags);
    return arch && os;
  }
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
      end = content.size() - p.size();
      continue;
    }
    if (!base::hasPrefix(line, "//")) ended = true;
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
  if (header->hasGoBuild) {
    auto x = parseConstraint(header->goBuild);
    if (!x.ok()) return base::Error("parsing //go:build line: " + x.error().message());
    return x->eval(ok);
  }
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
  std::string line = base::containsAny(text, "&|()") ? "//go:build " : "// +build ";
  line += text;
  auto x = parseConstraint(line);
  if (!x.ok()) return false;
  return x->eval([&](const std::string& tag) { return matchTag(tag, allTags); });
}

}  // namespace gobuild
