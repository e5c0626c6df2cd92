// The operating systems and architectures the toolchain knows by name, as
// used in file-name suffixes and build tags: those of the Go root in use,
// read from its internal/syslist and internal/platform tables where it has
// them (Go 1.21 and later), else the lists of Go 1.19.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gobuild {

struct SysList {
  std::vector<std::string> knownOS, knownArch, unixOS;
  std::vector<std::string> cgoPorts;  // "goos/goarch" where cgo is supported
};

// The lists of the root at goroot (not cached).
SysList sysListOf(const std::string& goroot);

bool isKnownOS(std::string_view goos);
bool isKnownArch(std::string_view goarch);
// Systems that satisfy the "unix" build tag.
bool isUnixOS(std::string_view goos);
// Whether cgo is on by default for a native build on goos/goarch.
bool cgoEnabledByDefault(std::string_view goos, std::string_view goarch);

// The system and architecture this program was built for.
std::string_view hostOS();
std::string_view hostArch();

}  // namespace gobuild
