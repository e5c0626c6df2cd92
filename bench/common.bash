# The start of the benchmark scripts, sourced with the script's arguments:
# strict mode, the repository as working directory, the korvana_stub
# binary in $bin (the first argument, else the build's), GOPATH-mode go
# commands, and a temporary directory $tmp removed at exit.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/bin/korvana_stub}
[ -x "$bin" ] || { echo "no korvana_stub at $bin (build it first)" >&2; exit 1; }
export GO111MODULE=off GOFLAGS=
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
