#!/usr/bin/env bash
# api -cursor_info on an identifier of net/http (net.Listen in server.go:
# the package and everything it imports walked from source, syntax only)
# against the type command on the same identifier (type-checked, standard
# dependencies from compiled export data), whole processes in one hyperfine
# run; then the peak memories from /usr/bin/time -v.
# Usage: bench/api_cursor.sh [path/to/korvana_stub]
# Target: ratio <= 2 (the walk parses every dependency from source).
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$(realpath "${1:-build/bin/korvana_stub}")
[ -x "$bin" ] || { echo "no korvana_stub at $bin (build it first)" >&2; exit 1; }
command -v hyperfine >/dev/null || { echo "hyperfine is not installed" >&2; exit 1; }
export GO111MODULE=off GOFLAGS= GOPATH=/nonexistent
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
goroot=$(go env GOROOT)
at=$(grep -bo 'ln, err := net.Listen("tcp", addr)' "$goroot/src/net/http/server.go" | head -1 | cut -d: -f1)
at=$((at + 15))  # on Listen, counted from 0
ours="$bin api -cursor_info server.go:$((at + 1)) net/http"
typed="$bin type -cursor server.go:$at -def -info net/http"
$ours
$typed
hyperfine -N --warmup 2 --runs 10 --export-json "$tmp/t.json" "$ours" "$typed"
python3 - "$tmp/t.json" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
print(f"api cursor/type cursor on net.Listen in net/http, ratio: {r[0]['mean'] / r[1]['mean']:.2f} (target at most 2)")
PY
for cmd in "$ours" "$typed"; do
  /usr/bin/time -v $cmd 2>"$tmp/mem" >/dev/null
  echo "peak $(awk -F': ' '/Maximum resident/ {print $2}' "$tmp/mem") KiB: ${cmd#"$bin "}"
done
