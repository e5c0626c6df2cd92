#!/usr/bin/env bash
# Parse plus print of every .go file of the Go root (outside testdata),
# single-threaded, against `gofmt -l` on the same files, in one run.
# Prints both CPU times (user + system) and their ratio; the target is a
# ratio of at most 0.5.
#   bench/print.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
driver=$(find "$build" -name print_driver -type f -perm -u+x | head -1)
if [ -z "$driver" ]; then
  echo "print_driver not built in $build (ninja -C $build print_driver)" >&2
  exit 1
fi
goroot=$(go env GOROOT)
list=$(mktemp)
trap 'rm -f "$list"' EXIT
find "$goroot/src/" -name '*.go' -not -path '*/testdata/*' | sort >"$list"
echo "files: $(wc -l <"$list")"

times=$(mktemp)
trap 'rm -f "$list" "$times"' EXIT
cpu() {  # CPU seconds (user + system) of the command
  /usr/bin/time -o "$times" -f '%U %S' "$@" >/dev/null 2>&1 || true
  awk '{ printf "%.2f", $1 + $2 }' "$times"
}

# Warm the page cache so neither side pays for the first read.
cat $(cat "$list") >/dev/null
ours=$(cpu "$driver" -q -f "$list")
theirs=$(cpu xargs -a "$list" gofmt -l)
echo "print_driver: ${ours}s CPU"
echo "gofmt -l:     ${theirs}s CPU"
awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "ratio: %.3f (target <= 0.5)\n", a / b }'
