/*
 * Answers whether an operating system, an architecture or a pair of them is known, counts as Unix
 * or has cgo. sysListOf scans two Go source files of a root as plain text, line by line, and falls
 * back on the tables below when it finds no entries. The first query builds the lists for the root
 * in use, and they then serve the whole process. hostOS and hostArch do not use the lists: the
 * preprocessor picks their answers.
 */
#include "gobuild/syslist.h"

#include <algorithm>
#include <array>

#include "base/filepath.h"
#include "base/fs.h"
#include "base/goroot.h"
#include "base/strings.h"

namespace gobuild {

namespace {

// Go 1.19's lists, for roots that do not carry their own.
constexpr std::array<std::string_view, 17> knownOSList = {
    "aix",   "android", "darwin",  "dragonfly", "freebsd", "hurd",    "illumos", "ios",     "js",
    "linux", "nacl",    "netbsd",  "openbsd",   "plan9",   "solaris", "windows", "zos"};

// The array length must change together with the names: a length too large leaves empty entries at
// the end, which would match an empty name.
constexpr std::array<std::string_view, 24> knownArchList = {
    "386",   "amd64",  "amd64p32", "arm",      "armbe",       "arm64",   "arm64be", "loong64",
    "mips",  "mipsle", "mips64",   "mips64le", "mips64p32",   "mips64p32le",       "ppc",
    "ppc64", "ppc64le", "riscv",   "riscv64",  "s390",        "s390x",   "sparc",   "sparc64",
    "wasm"};

// A subset of knownOSList: js, nacl, plan9, windows and zos are left out.
constexpr std::array<std::string_view, 12> unixOSList = {
    "aix",   "android", "darwin", "dragonfly", "freebsd", "hurd",
    "illumos", "ios",   "linux",  "netbsd",    "openbsd", "solaris"};

constexpr std::array<std::string_view, 41> cgoPlatforms = {
    "aix/ppc64",     "android/386",   "android/amd64", "android/arm",    "android/arm64",
    "darwin/amd64",  "darwin/arm64",  "dragonfly/amd64", "freebsd/386",  "freebsd/amd64",
    "freebsd/arm",   "freebsd/arm64", "illumos/amd64", "ios/amd64",      "ios/arm64",
    "linux/386",     "linux/amd64",   "linux/arm",     "linux/arm64",    "linux/loong64",
    "linux/mips",    "linux/mipsle",  "linux/mips64",  "linux/mips64le", "linux/ppc64le",
    "linux/riscv64", "linux/s390x",   "linux/sparc64", "netbsd/386",     "netbsd/amd64",
    "netbsd/arm",    "netbsd/arm64",  "openbsd/386",   "openbsd/amd64",  "openbsd/arm",
    "openbsd/arm64", "openbsd/mips64", "solaris/amd64", "windows/386",   "windows/amd64",
    "windows/arm64"};

// Copies a built-in table, so that lists from either source have the same type.
template <size_t N>
std::vector<std::string> toVector(const std::array<std::string_view, N>& list) {
  return std::vector<std::string>(list.begin(), list.end());
}

// The quoted strings from the line after "var <name> = map[string]bool{"
// to the closing brace, each followed by ": true".
std::vector<std::string> readNameMap(std::string_view text, std::string_view name) {
  std::vector<std::string> out;
  std::string head = "var " + std::string(name) + " = map[string]bool{";
  size_t at = text.find(head);
  if (at == std::string_view::npos) return out;
  text = text.substr(at + head.size());
  // The map ends at the first closing brace that starts a line. Without one, find gives npos and
  // substr keeps the rest of the text.
  text = text.substr(0, text.find("\n}"));
  for (std::string_view line : base::split(text, "\n")) {
    line = base::trimSpace(line);
    if (line.size() < 2 || line[0] != '"') continue;
    size_t end = line.find('"', 1);
    if (end == std::string_view::npos) continue;
    std::string_view rest = base::trimSpace(line.substr(end + 1));
    // The line '"linux": true,' yields linux. Trimming on both sides of the colon's value allows
    // for the padding that aligns the column, but a line with anything after "true," is passed
    // over.
    if (base::hasPrefix(rest, ":") && base::trimSpace(rest.substr(1)) == "true,")
      out.emplace_back(line.substr(1, end - 1));
  }
  return out;
}

// The ports whose entry of internal/platform's distInfo table says
// CgoSupported: true ('{"linux", "amd64"}: {CgoSupported: true, ...},').
std::vector<std::string> readCgoPorts(std::string_view text) {
  std::vector<std::string> out;
  size_t at = text.find("var distInfo = map[OSArch]osArchInfo{");
  if (at == std::string_view::npos) return out;
  text = text.substr(at);
  text = text.substr(0, text.find("\n}"));
  // The first line is the "var distInfo" line itself, which fails the prefix test below and is
  // skipped.
  for (std::string_view line : base::split(text, "\n")) {
    line = base::trimSpace(line);
    if (!base::hasPrefix(line, "{\"") || !base::contains(line, "CgoSupported: true")) continue;
    // Splitting '{"linux", "amd64"}: {...' at the quotes gives '{', 'linux', ', ', 'amd64' and the
    // remainder. Five parts therefore mean that both strings are closed, and the names are parts 1
    // and 3.
    std::vector<std::string_view> q = base::split(line, "\"");
    if (q.size() >= 5) out.push_back(std::string(q[1]) + "/" + std::string(q[3]));
  }
  return out;
}

const SysList& inUse() {
  // Built on first use and never refreshed, so a root chosen after the first query has no effect
  // on the answers.
  static const SysList list = sysListOf(base::goroot::inUse());
  return list;
}

bool contains(const std::vector<std::string>& list, std::string_view s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

}  // namespace

// A file that cannot be read and a file whose tables are not recognized end the same way, with
// empty lists that the built-in tables then fill.
SysList sysListOf(const std::string& goroot) {
  SysList l;
  auto syslist = base::readFile(base::filepath::join(goroot, "src", "internal", "syslist", "syslist.go"));
  if (syslist.ok()) {
    l.knownOS = readNameMap(*syslist, "KnownOS");
    l.knownArch = readNameMap(*syslist, "KnownArch");
    l.unixOS = readNameMap(*syslist, "UnixOS");
  }
  // The three lists are replaced together even if just one is empty, so that they come from one Go
  // release and agree with each other.
  if (l.knownOS.empty() || l.knownArch.empty() || l.unixOS.empty()) {
    l.knownOS = toVector(knownOSList);
    l.knownArch = toVector(knownArchList);
    l.unixOS = toVector(unixOSList);
  }
  auto platform = base::readFile(base::filepath::join(goroot, "src", "internal", "platform", "zosarch.go"));
  if (platform.ok()) l.cgoPorts = readCgoPorts(*platform);
  // The cgo ports come from another file and fall back on their own, so a root may supply the
  // names above while the ports are built in, or the reverse.
  if (l.cgoPorts.empty()) l.cgoPorts = toVector(cgoPlatforms);
  return l;
}

bool isKnownOS(std::string_view goos) { return contains(inUse().knownOS, goos); }
bool isKnownArch(std::string_view goarch) { return contains(inUse().knownArch, goarch); }
bool isUnixOS(std::string_view goos) { return contains(inUse().unixOS, goos); }

// The pair is joined to the form the list holds, so linux and amd64 look up "linux/amd64". An
// unknown pair gives false.
bool cgoEnabledByDefault(std::string_view goos, std::string_view goarch) {
  return contains(inUse().cgoPorts, std::string(goos) + "/" + std::string(goarch));
}

// Fixed when the program is compiled. A system with no branch of its own reports linux.
std::string_view hostOS() {
#if defined(__APPLE__)
  return "darwin";
#elif defined(__FreeBSD__)
  return "freebsd";
#elif defined(__NetBSD__)
  return "netbsd";
#elif defined(__OpenBSD__)
  return "openbsd";
#elif defined(_WIN32)
  return "windows";
#else
  return "linux";
#endif
}

// The order of the tests matters where a compiler defines a general macro beside a narrower one.
// An architecture with no branch reports amd64.
std::string_view hostArch() {
#if defined(__x86_64__)
  return "amd64";
#elif defined(__i386__)
  return "386";
#elif defined(__aarch64__)
  return "arm64";
#elif defined(__arm__)
  return "arm";
#elif defined(__riscv) && __riscv_xlen == 64
  return "riscv64";
#elif defined(__powerpc64__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  // The little-endian test must come before the plain __powerpc64__ test, which would match both
  // byte orders.
  return "ppc64le";
#elif defined(__powerpc64__)
  return "ppc64";
#elif defined(__s390x__)
  return "s390x";
#elif defined(__loongarch64)
  return "loong64";
#elif defined(__mips64) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  // 64-bit MIPS has to be settled before the __mips__ tests below, since compilers define __mips__
  // for it as well.
  return "mips64le";
#elif defined(__mips64)
  return "mips64";
#elif defined(__mips__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  return "mipsle";
#elif defined(__mips__)
  return "mips";
#else
  return "amd64";
#endif
}

}  // namespace gobuild
