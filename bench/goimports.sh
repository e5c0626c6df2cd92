#!/usr/bin/env bash
# goimports on a large file whose imports are complete, against gofmt on the
# same file, whole processes in one hyperfine run; then a file that needs an
# index search over the Go root and /usr/share/gocode.
# Usage: bench/goimports.sh [path/to/korvana_stub] [large file]
# Target: ratio <= 0.5.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/bin/korvana_stub}
[ -x "$bin" ] || { echo "no korvana_stub at $bin (build it first)" >&2; exit 1; }
goroot=$(go env GOROOT)
big=${2:-$goroot/src/net/http/server.go}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
printf 'package main\n\nfunc main() { _ = publicsuffix.List }\n' > "$tmp/search.go"

hyperfine -N --warmup 3 --export-json "$tmp/big.json" \
  "$bin goimports $big" "gofmt $big"
python3 - "$tmp/big.json" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
print(f"goimports/gofmt on a complete file, ratio: {r[0]['mean'] / r[1]['mean']:.2f} (target at most 0.5)")
PY
GOPATH=/usr/share/gocode hyperfine -N --warmup 1 "$bin goimports $tmp/search.go"
