#!/usr/bin/env bash
# Completion after "http." against a `type -def` query in the same small
# package importing net/http, whole processes in one hyperfine run: both
# load the package with its imports, complete then lists net/http's names.
# Both read net/http and its dependencies from the package cache, warm
# after the first run.
# Usage: bench/complete.sh [path/to/korvana_stub]
# Target: ratio <= 1.2.
source "$(dirname "$0")/common.bash"

mkdir -p "$tmp/gopath/src/webapp"
cp bench/webapp/main.go "$tmp/gopath/src/webapp/"
src=$tmp/gopath/src/webapp/main.go
dot=$(grep -bo 'http.HandleFunc' "$src" | head -1 | cut -d: -f1)
dot=$((dot + 5))  # just after "http."
def=$(grep -bo 'ListenAndServe' "$src" | head -1 | cut -d: -f1)
complete="$bin complete -cursor main.go:$dot webapp"
query="$bin type -cursor main.go:$def -def webapp"
(
  export GOPATH=$tmp/gopath
  [ "$($complete | wc -l)" -gt 50 ] || { echo "complete offers too little after http." >&2; exit 1; }
  $query >/dev/null
  hyperfine -N --warmup 5 --runs 40 --export-json "$tmp/a.json" "$complete" "$query"
  for cmd in "$complete" "$query"; do
    /usr/bin/time -f "peak %M KiB: $cmd" $cmd >/dev/null
  done
)
python3 - "$tmp/a.json" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
print(f"complete after http. / type -def in a package importing net/http, package cache warm, ratio: "
      f"{r[0]['mean'] / r[1]['mean']:.2f} (target at most 1.2)")
PY
