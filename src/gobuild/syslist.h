// The operating systems and architectures the toolchain knows by name, as
// used in file-name suffixes and build tags.
#pragma once

#include <string_view>

namespace gobuild {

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
