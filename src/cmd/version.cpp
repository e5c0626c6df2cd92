/*
 * Prints the version line, the tool's version followed by the target system and architecture,
 * which the compiler's predefined macros choose at build time.
 */
#include "base/output.h"
#include "cmd/commands.h"

// The build's target in Go's naming.
#if defined(__linux__)
#define KORVANA_GOOS "linux"
#elif defined(__APPLE__)
#define KORVANA_GOOS "darwin"
#elif defined(__FreeBSD__)
#define KORVANA_GOOS "freebsd"
#else
#define KORVANA_GOOS "unknown"
#endif

#if defined(__x86_64__)
#define KORVANA_GOARCH "amd64"
#elif defined(__aarch64__)
#define KORVANA_GOARCH "arm64"
#elif defined(__i386__)
#define KORVANA_GOARCH "386"
#elif defined(__arm__)
#define KORVANA_GOARCH "arm"
#else
#define KORVANA_GOARCH "unknown"
#endif

namespace korvana {

namespace {
constexpr const char* kToolVersion = "1.4";
}

void registerVersionFlags(base::FlagSet&) {}

void runVersion(Command& cmd, const std::vector<std::string>& args) {
  if (!args.empty()) cmd.Usage();
  // Adjacent literals join at compile time, so both macros must expand to string literals; a
  // 64-bit x86 Linux build ends the line with "linux/amd64".
  base::out().write(std::string("korvana_stub version ") + kToolVersion + " " KORVANA_GOOS "/" KORVANA_GOARCH "\n");
}

}  // namespace korvana
