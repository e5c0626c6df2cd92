#!/usr/bin/env bash
# Parsing every .go file of the Go root (outside testdata) single-threaded
# against `gofmt -l` over the same files, in one run. Compares CPU time
# (user + system): gofmt parses, prints and compares every file and uses
# several threads, we only parse, on one. Target: ratio <= 0.25.
# Usage: bench/parse.sh [path/to/parse_bench]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$here/build/tests/gosrc/parse_bench}
goroot=${GOROOT:-$(go env GOROOT)}
[ -x "$bin" ] || { echo "no parse_bench at $bin (build the parse_bench target)" >&2; exit 1; }
list=$(mktemp)
trap 'rm -f "$list"' EXIT
find -L "$goroot/src" -name testdata -prune -o -name '*.go' -type f -print | sort >"$list"
echo "files: $(wc -l <"$list"), $(xargs cat <"$list" | wc -c) bytes"

# Warm the page cache for both.
xargs cat <"$list" >/dev/null

ours=$( { /usr/bin/time -f '%U %S' "$bin" -q -comments -list "$list" >/dev/null; } 2>&1 | tail -1 | awk '{ printf "%.3f", $1 + $2 }')
theirs=$( { /usr/bin/time -f '%U %S' sh -c "xargs gofmt -l <'$list' >/dev/null" ; } 2>&1 | tail -1 | awk '{ printf "%.3f", $1 + $2 }')
python3 - "$ours" "$theirs" <<'PY'
import sys
ours, theirs = float(sys.argv[1]), float(sys.argv[2])
ratio = ours / theirs
print("parse: %.2fs CPU, gofmt -l: %.2fs CPU" % (ours, theirs))
print("parse/gofmt CPU ratio: %.3f (target <= 0.25): %s" % (ratio, "ok" if ratio <= 0.25 else "TOO SLOW"))
PY
