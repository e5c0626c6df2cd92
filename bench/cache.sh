#!/usr/bin/env bash
# The package cache under the type command, whole processes timed by
# hyperfine, peak memories by /usr/bin/time:
#  (a) type -def on ListenAndServe in a small package that imports
#      net/http, on the Go root in use (Go 1.26 ships no archives, so the
#      standard library is checked from source): without a cache, with an
#      empty one (emptied before each run) and with a warm one;
#  (b) a query in github.com/spf13/viper (GOPATH /usr/share/gocode, its
#      dependencies from source): empty and warm cache.
# Targets: warm (a) at most 10 ms and 10 MB, warm/empty at most 0.05;
# warm (b)/empty (b) at most 0.1; empty/without (a) at most 1.1.
# Then the same against the Go 1.19 root (where installed) with its pkg/
# hidden: a root of links to its other parts, so its standard library is
# checked from source as on roots without archives.
# Usage: bench/cache.sh [path/to/korvana_stub]
source "$(dirname "$0")/common.bash"

mkdir -p "$tmp/gopath/src/webapp"
cat > "$tmp/gopath/src/webapp/main.go" <<'GO'
package main

import "net/http"

func main() { http.ListenAndServe(":8080", nil) }
GO
off=$(grep -bo ListenAndServe "$tmp/gopath/src/webapp/main.go" | head -1 | cut -d: -f1)
web="cd $tmp/gopath/src/webapp && GOPATH=$tmp/gopath $bin type -cursor main.go:$off -def ."
viperdir=/usr/share/gocode/src/github.com/spf13/viper
voff=$(grep -bo 'afero\.Fs' "$viperdir/viper.go" | head -1 | cut -d: -f1)
viper="cd $viperdir && GOPATH=/usr/share/gocode $bin type -cursor viper.go:$((voff + 6)) -def ."
c="$tmp/cache"
echo "=== Go root $(go env GOROOT)"

hyperfine --warmup 1 --min-runs 10 --export-json "$tmp/a.json" \
  --prepare true -n "net/http without cache" "KORVANA_CACHE=off sh -c '$web'" \
  --prepare "rm -rf $c" -n "net/http empty cache" "KORVANA_CACHE=$c sh -c '$web'"
sh -c "KORVANA_CACHE=$c $web" >/dev/null
hyperfine --warmup 3 --min-runs 20 --export-json "$tmp/b.json" -n "net/http warm cache" "KORVANA_CACHE=$c sh -c '$web'"
/usr/bin/time -f '%M' -o "$tmp/mem" sh -c "KORVANA_CACHE=$c $web" >/dev/null
echo "net/http warm cache peak memory: $(cat "$tmp/mem") KB"

rm -rf "$c"
hyperfine --warmup 1 --min-runs 5 --export-json "$tmp/c.json" \
  --prepare "rm -rf $c" -n "viper empty cache" "KORVANA_CACHE=$c sh -c '$viper'"
sh -c "KORVANA_CACHE=$c $viper" >/dev/null
hyperfine --warmup 3 --min-runs 10 --export-json "$tmp/d.json" -n "viper warm cache" "KORVANA_CACHE=$c sh -c '$viper'"

mean() { grep -o '"mean": *[0-9.e+-]*' "$1" | awk -F: '{ print $2 + 0 }'; }
without=$(mean "$tmp/a.json" | sed -n 1p)
empty=$(mean "$tmp/a.json" | sed -n 2p)
warm=$(mean "$tmp/b.json")
vempty=$(mean "$tmp/c.json")
vwarm=$(mean "$tmp/d.json")
awk -v w="$without" -v e="$empty" -v h="$warm" -v ve="$vempty" -v vw="$vwarm" -v mem="$(cat "$tmp/mem")" 'BEGIN {
  printf "net/http: without %.3fs, empty %.3fs, warm %.4fs (%s 10 ms), %d KB (%s 10 MB)\n", w, e, h, (h <= 0.010 ? "within" : "OVER"), mem, (mem <= 10240 ? "within" : "OVER")
  printf "warm/empty = %.3f (%s 0.05); empty/without = %.3f (%s 1.1)\n", h / e, (h / e <= 0.05 ? "within" : "OVER"), e / w, (e / w <= 1.1 ? "within" : "OVER")
  printf "viper: empty %.3fs, warm %.4fs, warm/empty = %.3f (%s 0.1)\n", ve, vw, vw / ve, (vw / ve <= 0.1 ? "within" : "OVER")
}'

old=/usr/lib/go-1.19
if [ -z "${KORVANA_BENCH_HIDDEN_PKG:-}" ] && [ -d "$old/pkg" ] && [ "$(go env GOROOT)" != "$old" ]; then
  hidden="$tmp/go1.19"
  mkdir -p "$hidden"
  for e in "$old"/*; do [ "$(basename "$e")" = pkg ] || ln -s "$e" "$hidden/"; done
  echo "=== Go 1.19 with pkg/ hidden"
  KORVANA_BENCH_HIDDEN_PKG=1 GOROOT="$hidden" PATH="$old/bin:$PATH" bash "$PWD/bench/cache.sh" "$bin" | tail -3
fi
