#!/usr/bin/env bash
# pkgs -list over the Go root and /usr/share/gocode against
# `GO111MODULE=off go list -e all` on the same roots, whole processes timed
# in one hyperfine run. Target: ours at most a third of go list's time.
# Usage: bench/pkgs.sh [path/to/korvana_stub]
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/bin/korvana_stub}
[ -x "$bin" ] || { echo "no korvana_stub at $bin (build it first)" >&2; exit 1; }
command -v hyperfine >/dev/null || { echo "hyperfine is not installed" >&2; exit 1; }
export GOPATH=/usr/share/gocode GO111MODULE=off GOFLAGS=
json=$(mktemp)
trap 'rm -f "$json"' EXIT
# go list caches nothing in GOPATH mode for listing, but warm the file
# system cache for both.
hyperfine --warmup 2 --min-runs 10 --export-json "$json" \
  -n pkgs "$bin pkgs -list" \
  -n "go list" "go list -e all"
# The two means, in command order, from hyperfine's JSON.
grep -o '"mean": *[0-9.e+-]*' "$json" | awk -F: '
  { m[NR] = $2 + 0 }
  END {
    r = m[1] / m[2]
    printf "pkgs/go list = %.3f (%s the 1/3 target)\n", r, (r <= 1/3 ? "within" : "OVER")
  }'
