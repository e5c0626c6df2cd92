#!/usr/bin/env bash
# type -def on an identifier of net/http (the package with its test files,
# standard dependencies from compiled export data) against the standard
# library's checker doing the same load (tests/oracle/typequery with a
# sample too sparse to print anything), its dependencies once from source
# and once from export data, whole processes in one hyperfine run; then the
# peak memories.
# Usage: bench/type.sh [path/to/korvana_stub]
# Target: ratio <= 0.5.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/bin/korvana_stub}
[ -x "$bin" ] || { echo "no korvana_stub at $bin (build it first)" >&2; exit 1; }
export GO111MODULE=off GOFLAGS= GOPATH=/nonexistent
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
go build -o "$tmp/typequery" tests/oracle/typequery/main.go
goroot=$(go env GOROOT)
offset=$(grep -bo 'func (srv \*Server) ListenAndServe() error' "$goroot/src/net/http/server.go" | head -1 | cut -d: -f1)
offset=$((offset + 18))  # on ListenAndServe
ours="$bin type -cursor server.go:$offset -def net/http"
theirs="$tmp/typequery net/http 1000000000"
$ours
compiled="env TYPEQUERY_IMPORTER=gc $theirs"
hyperfine -N --warmup 1 --runs 5 --export-json "$tmp/t.json" "$ours" "$theirs" "$compiled"
python3 - "$tmp/t.json" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
print(f"type/go-types load of net/http, dependencies from source there, ratio: {r[0]['mean'] / r[1]['mean']:.2f} (target at most 0.5)")
print(f"type/go-types load of net/http, export data on both sides, ratio: {r[0]['mean'] / r[2]['mean']:.2f} (target at most 0.5)")
PY
for cmd in "$ours" "$theirs" "$compiled"; do
  /usr/bin/time -f "peak %M KiB: $cmd" $cmd >/dev/null
done
