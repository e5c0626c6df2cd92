#!/bin/sh
# astview of the largest .go files of the Go root against gofmt of the same
# file, whole processes timed in one hyperfine run each; prints the ratios.
# The largest file is mostly one string literal, so the next largest (real
# declarations) is timed as well.
# Usage: bench/astview.sh [path/to/korvana_stub] [number of files, default 2]
# Target: ratio <= 0.5 for the largest file.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$here/build/bin/korvana_stub}
count=${2:-2}
goroot=${GOROOT:-$(go env GOROOT)}
[ -x "$bin" ] || { echo "no korvana_stub at $bin" >&2; exit 1; }
json=$(mktemp)
trap 'rm -f "$json"' EXIT
find -L "$goroot/src" -name '*.go' -type f -printf '%s %p\n' | sort -rn | head -n "$count" | cut -d' ' -f2- |
while read -r file; do
  echo "file: $file ($(wc -c <"$file") bytes)"
  hyperfine -N --warmup 3 --min-runs 20 --export-json "$json" \
    -n astview "$bin astview $file" \
    -n gofmt "gofmt $file" >/dev/null
  python3 - "$json" <<'PY'
import json, sys
r = {x["command"]: x["mean"] for x in json.load(open(sys.argv[1]))["results"]}
ratio = r["astview"] / r["gofmt"]
print("  astview %.1f ms, gofmt %.1f ms, ratio %.3f (target <= 0.5): %s" % (
    r["astview"] * 1e3, r["gofmt"] * 1e3, ratio, "ok" if ratio <= 0.5 else "TOO SLOW"))
PY
done
