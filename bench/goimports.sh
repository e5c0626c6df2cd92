#!/usr/bin/env bash
# goimports on a large file whose imports are complete, against gofmt on the
# same file, whole processes in one hyperfine run, with the start-up floors
# of both (korvana_stub version, gofmt on a one-line file) in the same run;
# then a file that needs an index search over the Go root and
# /usr/share/gocode.
# Usage: bench/goimports.sh [path/to/korvana_stub] [large file]
# Target: ratio <= 0.5. On a loaded machine the means swing with the load;
# the medians move less, so both ratios are printed.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/bin/korvana_stub}
[ -x "$bin" ] || { echo "no korvana_stub at $bin (build it first)" >&2; exit 1; }
goroot=$(go env GOROOT)
big=${2:-$goroot/src/net/http/server.go}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
printf 'package main\n\nfunc main() { _ = publicsuffix.List }\n' > "$tmp/search.go"
printf 'package p\n' > "$tmp/min.go"

hyperfine -N --warmup 3 --min-runs 100 --export-json "$tmp/big.json" \
  "$bin goimports $big" "gofmt $big" "$bin version" "gofmt $tmp/min.go"
python3 - "$tmp/big.json" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
ms = lambda x: x * 1000
print(f"goimports/gofmt on a complete file, ratio: {r[0]['mean'] / r[1]['mean']:.2f} of the means, "
      f"{r[0]['median'] / r[1]['median']:.2f} of the medians (target at most 0.5)")
print(f"start-up floors (median): korvana_stub version {ms(r[2]['median']):.2f} ms, "
      f"gofmt on a one-line file {ms(r[3]['median']):.2f} ms")
PY
GOPATH=/usr/share/gocode hyperfine -N --warmup 1 "$bin goimports $tmp/search.go"
