#include "gobuild/syslist.h"

#include <algorithm>
#include <array>

namespace gobuild {

namespace {

constexpr std::array<std::string_view, 17> knownOSList = {
    "aix",   "android", "darwin",  "dragonfly", "freebsd", "hurd",    "illumos", "ios",     "js",
    "linux", "nacl",    "netbsd",  "openbsd",   "plan9",   "solaris", "windows", "zos"};

constexpr std::array<std::string_view, 24> knownArchList = {
    "386",   "amd64",  "amd64p32", "arm",      "armbe",       "arm64",   "arm64be", "loong64",
    "mips",  "mipsle", "mips64",   "mips64le", "mips64p32",   "mips64p32le",       "ppc",
    "ppc64", "ppc64le", "riscv",   "riscv64",  "s390",        "s390x",   "sparc",   "sparc64",
    "wasm"};

constexpr std::array<std::string_view, 12> unixOSList = {
    "aix",   "android", "darwin", "dragonfly", "freebsd", "hurd",
    "illumos", "ios",   "linux",  "netbsd",    "openbsd", "solaris"};

constexpr std::array<std::string_view, 42> cgoPlatforms = {
    "aix/ppc64",     "android/386",   "android/amd64", "android/arm",    "android/arm64",
    "darwin/amd64",  "darwin/arm64",  "dragonfly/amd64", "freebsd/386",  "freebsd/amd64",
    "freebsd/arm",   "freebsd/arm64", "illumos/amd64", "ios/amd64",      "ios/arm64",
    "linux/386",     "linux/amd64",   "linux/arm",     "linux/arm64",    "linux/loong64",
    "linux/mips",    "linux/mipsle",  "linux/mips64",  "linux/mips64le", "linux/ppc64le",
    "linux/riscv64", "linux/s390x",   "linux/sparc64", "netbsd/386",     "netbsd/amd64",
    "netbsd/arm",    "netbsd/arm64",  "openbsd/386",   "openbsd/amd64",  "openbsd/arm",
    "openbsd/arm64", "openbsd/mips64", "solaris/amd64", "windows/386",   "windows/amd64",
    "windows/arm",   "windows/arm64"};

template <size_t N>
bool contains(const std::array<std::string_view, N>& list, std::string_view s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

}  // namespace

bool isKnownOS(std::string_view goos) { return contains(knownOSList, goos); }
bool isKnownArch(std::string_view goarch) { return contains(knownArchList, goarch); }
bool isUnixOS(std::string_view goos) { return contains(unixOSList, goos); }

bool cgoEnabledByDefault(std::string_view goos, std::string_view goarch) {
  for (std::string_view p : cgoPlatforms) {
    size_t slash = p.find('/');
    if (p.substr(0, slash) == goos && p.substr(slash + 1) == goarch) return true;
  }
  return false;
}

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
  return "ppc64le";
#elif defined(__powerpc64__)
  return "ppc64";
#elif defined(__s390x__)
  return "s390x";
#elif defined(__loongarch64)
  return "loong64";
#elif defined(__mips64) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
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
