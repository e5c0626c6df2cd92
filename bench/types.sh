#!/bin/sh
# Type-checking net/http from source with its whole dependency graph
# (dependencies without function bodies): our checker (types_driver)
# against go/types doing the same (tests/oracle/types), whole processes in
# one hyperfine run; prints the time ratio and both peak memories.
# Usage: bench/types.sh [build-dir]   (target: ratio <= 0.5)
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
driver=$build/tests/corpus/types_driver
[ -x "$driver" ] || { echo "no types_driver in $build/tests/corpus" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
(cd "$here/tests/oracle/types" && GO111MODULE=off go build -o "$tmp/types_oracle" main.go)
pkg=${PKG:-net/http}
hyperfine -N --warmup 2 --min-runs 10 --export-json "$tmp/r.json" \
  -n ours "$driver $pkg" \
  -n go/types "$tmp/types_oracle $pkg"
python3 - "$tmp/r.json" <<'PY'
import json, sys
r = {x["command"]: x["mean"] for x in json.load(open(sys.argv[1]))["results"]}
ratio = r["ours"] / r["go/types"]
print("ours/go-types mean time ratio: %.3f (target <= 0.5): %s" % (ratio, "ok" if ratio <= 0.5 else "TOO SLOW"))
PY
for name in ours go/types; do
  if [ "$name" = ours ]; then cmd="$driver $pkg"; else cmd="$tmp/types_oracle $pkg"; fi
  kb=$( { /usr/bin/time -v $cmd >/dev/null; } 2>&1 | sed -n 's/.*Maximum resident set size (kbytes): //p')
  echo "$name peak memory: $kb KB"
done
