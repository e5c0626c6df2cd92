# The start of the benchmark scripts, sourced with the script's arguments:
# strict mode, the repository as working directory, the korvana_stub
# binary in $bin (the first argument, else the build's; an absolute path, so
# commands run in other directories find it), hyperfine, GOPATH-mode go
# commands, a temporary directory $tmp removed at exit, and a package
# cache of the run's own in it (KORVANA_CACHE), empty at the start: the
# first run (hyperfine's warm-up) fills it.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$(realpath "${1:-build/bin/korvana_stub}")
[ -x "$bin" ] || { echo "no korvana_stub at $bin (build it first)" >&2; exit 1; }
command -v hyperfine >/dev/null || { echo "hyperfine is not installed" >&2; exit 1; }
export GO111MODULE=off GOFLAGS=
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export KORVANA_CACHE=$tmp/cache
