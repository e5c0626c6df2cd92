#!/usr/bin/env bash
# check of net/http (function bodies checked, every error collected; its
# dependencies from source, or from the package cache) against
# tests/oracle/check doing the same job with go/parser and go/types
# (dependencies from source), whole processes in one hyperfine run: ours
# without the package cache and with one warmed by hyperfine's warm-up
# runs; then the peak memories.
# Usage: bench/check.sh [path/to/korvana_stub]
# Targets: ratio <= 0.5 without the cache, <= 0.1 with it warm.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/bin/korvana_stub}
[ -x "$bin" ] || { echo "no korvana_stub at $bin (build it first)" >&2; exit 1; }
export GO111MODULE=off GOFLAGS= GOPATH=/nonexistent
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
(cd tests/oracle/check && go build -o "$tmp/checkoracle" main.go)

dir=$(go env GOROOT)/src/net/http
ours="env KORVANA_CACHE=off $bin check $dir"
warm="env KORVANA_CACHE=$tmp/cache $bin check $dir"
theirs="$tmp/checkoracle $dir"
# The two sides should list the same errors (none).
diff <($ours || true) <($theirs | tail -n +2) >/dev/null || echo "warning: check and the oracle disagree on net/http" >&2
hyperfine -N --warmup 2 --runs 10 --export-json "$tmp/c.json" "$ours" "$warm" "$theirs"
python3 - "$tmp/c.json" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
print(f"check of net/http vs go/types, ratio: {r[0]['mean'] / r[2]['mean']:.2f} without the package cache (target at most 0.5), "
      f"{r[1]['mean'] / r[2]['mean']:.2f} with it warm (target at most 0.1)")
PY
for cmd in "$ours" "$warm" "$theirs"; do
  /usr/bin/time -f "peak %M KiB: $cmd" $cmd >/dev/null || true
done
