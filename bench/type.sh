#!/usr/bin/env bash
# The type query against the standard library's checker doing the same
# load (tests/oracle/typequery with a sample too sparse to print anything),
# whole processes in one hyperfine run each, then the peak memories:
#  (a) type -def on http.Server's ListenAndServe in a small package that
#      imports net/http: the standard library from compiled export data on
#      both sides;
#  (b) type -def on ListenAndServe in net/http itself (with its test
#      files, standard dependencies from compiled export data), against the
#      oracle loading the dependencies from source, and from export data.
# Usage: bench/type.sh [path/to/korvana_stub]
# Target: ratios <= 0.5.
source "$(dirname "$0")/common.bash"
export GOPATH=/nonexistent
go build -o "$tmp/typequery" tests/oracle/typequery/main.go

mkdir -p "$tmp/gopath/src/webapp"
cp bench/webapp/main.go "$tmp/gopath/src/webapp/"
appOffset=$(grep -bo 'ListenAndServe' "$tmp/gopath/src/webapp/main.go" | head -1 | cut -d: -f1)
app="$bin type -cursor main.go:$appOffset -def webapp"
appOracle="$tmp/typequery webapp 1000000000"
# The environment, not an env process in front of each side: that would
# add the same start-up to both.
(
  export GOPATH=$tmp/gopath TYPEQUERY_IMPORTER=gc
  $app
  hyperfine -N --warmup 5 --runs 40 --export-json "$tmp/a.json" "$app" "$appOracle"
  for cmd in "$app" "$appOracle"; do
    /usr/bin/time -f "peak %M KiB: $cmd" $cmd >/dev/null
  done
)

goroot=$(go env GOROOT)
# The receiver is srv in older roots, s in newer ones.
offset=$(grep -bo ' \*Server) ListenAndServe() error' "$goroot/src/net/http/server.go" | head -1 | cut -d: -f1)
offset=$((offset + 10))  # on ListenAndServe
ours="$bin type -cursor server.go:$offset -def net/http"
theirs="$tmp/typequery net/http 1000000000"
compiled="env TYPEQUERY_IMPORTER=gc $theirs"
$ours
hyperfine -N --warmup 2 --runs 10 --export-json "$tmp/b.json" "$ours" "$theirs" "$compiled"
python3 - "$tmp/a.json" "$tmp/b.json" <<'PY'
import json, sys
a = json.load(open(sys.argv[1]))["results"]
b = json.load(open(sys.argv[2]))["results"]
print(f"(a) type -def in a package importing net/http, export data on both sides, ratio: {a[0]['mean'] / a[1]['mean']:.2f} (target at most 0.5)")
print(f"(b) type/go-types load of net/http, dependencies from source there, ratio: {b[0]['mean'] / b[1]['mean']:.2f} (target at most 0.5)")
print(f"    type/go-types load of net/http, export data on both sides, ratio: {b[0]['mean'] / b[2]['mean']:.2f} (target at most 0.5)")
PY
for cmd in "$ours" "$theirs" "$compiled"; do
  /usr/bin/time -f "peak %M KiB: $cmd" $cmd >/dev/null
done
