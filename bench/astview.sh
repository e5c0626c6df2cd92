#!/bin/sh
# astview of the largest .go file of the Go root against gofmt of the same
# file, whole processes timed in one hyperfine run; prints the ratio.
# Usage: bench/astview.sh [path/to/korvana_stub]   (target: ratio <= 0.5)
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$here/build/bin/korvana_stub}
goroot=${GOROOT:-$(go env GOROOT)}
[ -x "$bin" ] || { echo "no korvana_stub at $bin" >&2; exit 1; }
file=$(find -L "$goroot/src" -name '*.go' -type f -printf '%s %p\n' | sort -n | tail -1 | cut -d' ' -f2-)
echo "file: $file ($(wc -c <"$file") bytes)"
json=$(mktemp)
trap 'rm -f "$json"' EXIT
hyperfine -N --warmup 3 --min-runs 20 --export-json "$json" \
  -n astview "$bin astview $file" \
  -n gofmt "gofmt $file"
python3 - "$json" <<'PY'
import json, sys
r = {x["command"]: x["mean"] for x in json.load(open(sys.argv[1]))["results"]}
ratio = r["astview"] / r["gofmt"]
print("astview/gofmt mean time ratio: %.3f (target <= 0.5): %s" % (ratio, "ok" if ratio <= 0.5 else "TOO SLOW"))
PY
