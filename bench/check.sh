#!/usr/bin/env bash
# check of net/http (function bodies checked, every error collected; its
# standard dependencies from compiled export data where the Go root ships
# it, else from source) against tests/oracle/check doing the same job with
# go/parser and go/types (dependencies from source), whole processes in one
# hyperfine run: without the package cache, then with it warm; then the
# peak memories.
# Usage: bench/check.sh [path/to/korvana_stub]
# Targets: ratio <= 0.5 without the cache, <= 0.1 with it warm.
source "$(dirname "$0")/common.bash"
export GOPATH=/nonexistent
(cd tests/oracle/check && go build -o "$tmp/checkoracle" main.go)

dir=$(go env GOROOT)/src/net/http
ours="$bin check $dir"
theirs="$tmp/checkoracle $dir"
# The two sides should list the same errors (none).
diff <($ours || true) <($theirs | tail -n +2) >/dev/null || echo "warning: check and the oracle disagree on net/http" >&2
KORVANA_CACHE=off hyperfine -N --warmup 2 --runs 10 --export-json "$tmp/off.json" "$ours" "$theirs"
$ours >/dev/null || true  # fills the cache
hyperfine -N --warmup 2 --runs 10 --export-json "$tmp/warm.json" "$ours" "$theirs"
python3 - "$tmp/off.json" "$tmp/warm.json" <<'PY'
import json, sys
off = json.load(open(sys.argv[1]))["results"]
warm = json.load(open(sys.argv[2]))["results"]
print(f"check of net/http vs go/types, without the package cache, ratio: {off[0]['mean'] / off[1]['mean']:.2f} (target at most 0.5)")
print(f"check of net/http vs go/types, package cache warm, ratio: {warm[0]['mean'] / warm[1]['mean']:.2f} (target at most 0.1)")
PY
for cmd in "$ours" "$theirs"; do
  KORVANA_CACHE=off /usr/bin/time -f "peak %M KiB: $cmd" $cmd >/dev/null || true
done
/usr/bin/time -f "peak %M KiB, cache warm: $ours" $ours >/dev/null || true
