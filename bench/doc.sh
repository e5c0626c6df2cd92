#!/bin/sh
# doc fmt Printf against go doc fmt.Printf over the same Go root, whole
# processes timed in one hyperfine run; prints the ratio. A matching type
# (bufio ReadWriter, whose method set needs the type checker and its
# imports) is timed the same way.
# Usage: bench/doc.sh [path/to/korvana_stub]
# Target: ratio <= 1.5: every directory of the source trees is read to find
# all packages of the name, where go doc stops at the first one.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$here/build/bin/korvana_stub}
[ -x "$bin" ] || { echo "no korvana_stub at $bin" >&2; exit 1; }
export GOROOT=${GOROOT:-$(go env GOROOT)}
export GOPATH= GO111MODULE=off GOFLAGS=
json=$(mktemp)
trap 'rm -f "$json"' EXIT
bench() {
  name=$1 ours=$2 theirs=$3
  hyperfine -N --warmup 3 --min-runs 20 --export-json "$json" \
    -n doc "$ours" -n "go doc" "$theirs" >/dev/null
  python3 - "$json" "$name" <<'PY'
import json, sys
r = {x["command"]: x["mean"] for x in json.load(open(sys.argv[1]))["results"]}
ratio = r["doc"] / r["go doc"]
print("%s: doc %.1f ms, go doc %.1f ms, ratio %.3f (target <= 1.5): %s" % (
    sys.argv[2], r["doc"] * 1e3, r["go doc"] * 1e3, ratio, "ok" if ratio <= 1.5 else "TOO SLOW"))
PY
}
bench "fmt Printf" "$bin doc fmt Printf" "go doc fmt.Printf"
bench "bufio ReadWriter" "$bin doc -word bufio ReadWriter" "go doc bufio.ReadWriter"
