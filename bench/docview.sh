#!/usr/bin/env bash
# docview -list pkg over the Go root against `go list std`, whole processes
# in one hyperfine run; prints the ratio of wall times. The jobs differ (ours
# reads every package clause for its synopsis), the IDE waits for either.
# Usage: bench/docview.sh [path/to/korvana_stub]
source "$(dirname "$0")/common.bash"
hyperfine -N --warmup 2 --export-json "$tmp/d.json" "$bin docview -list pkg" "go list std"
python3 - "$tmp/d.json" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
print(f"docview -list pkg / go list std, ratio: {r[0]['mean'] / r[1]['mean']:.2f}")
PY
