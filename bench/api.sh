#!/usr/bin/env bash
# api std over the 13 built-in contexts in one process against the same
# work done as 13 single-context processes (one per context, through
# -custom_ctx), whole processes timed by hyperfine, peak memory of the
# multi-context run by /usr/bin/time. Sharing packages between contexts is
# the point: target ratio at most 1/4.
# Usage: bench/api.sh [path/to/korvana_stub]
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$(realpath "${1:-build/bin/korvana_stub}")
[ -x "$bin" ] || { echo "no korvana_stub at $bin (build it first)" >&2; exit 1; }
command -v hyperfine >/dev/null || { echo "hyperfine is not installed" >&2; exit 1; }
export GO111MODULE=off GOFLAGS=
cd "$(mktemp -d)"
trap 'rm -rf "$PWD"' EXIT
ctxs="linux-386-cgo linux-386 linux-amd64-cgo linux-amd64 linux-arm darwin-386-cgo darwin-386
darwin-amd64-cgo darwin-amd64 windows-amd64 windows-386 freebsd-amd64 freebsd-386"
single=""
for c in $ctxs; do single+="$bin api -custom_ctx $c std >/dev/null; "; done
hyperfine --warmup 1 --min-runs 5 --export-json times.json \
  -n multi "$bin api -default_ctx=false std" \
  -n "13 single" "$single"
/usr/bin/time -f '%M' -o mem.txt "$bin" api -default_ctx=false std >/dev/null
echo "multi-context peak memory: $(cat mem.txt) KB"
grep -o '"mean": *[0-9.e+-]*' times.json | awk -F: '
  { m[NR] = $2 + 0 }
  END {
    r = m[1] / m[2]
    printf "multi: %.3fs, 13 single: %.3fs, multi/13 single = %.3f (%s the 1/4 target)\n", m[1], m[2], r, (r <= 0.25 ? "within" : "OVER")
  }'
