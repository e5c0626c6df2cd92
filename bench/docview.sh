#!/usr/bin/env bash
# docview -list pkg over the Go root against `go list std`, whole processes
# in one hyperfine run; prints the ratio of wall times. The jobs differ (ours
# reads every package clause for its synopsis), the IDE waits for either.
# Usage: bench/docview.sh [path/to/korvana_stub]
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/bin/korvana_stub}
[ -x "$bin" ] || { echo "no korvana_stub at $bin (build it first)" >&2; exit 1; }
export GO111MODULE=off GOFLAGS=
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
hyperfine -N --warmup 2 --export-json "$tmp/d.json" "$bin docview -list pkg" "go list std"
python3 - "$tmp/d.json" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
print(f"docview -list pkg / go list std, ratio: {r[0]['mean'] / r[1]['mean']:.2f}")
PY
