#!/usr/bin/env bash
# Installs the wide corpus the corpus tests run over:
#  - the Debian Go library packages of corpus/debian-packages.txt (sources
#    under /usr/share/gocode/src), those not installed yet, with apt-get
#    (as root, else through sudo);
#  - the Go modules of corpus/modules.txt, downloaded through the module
#    proxy into a module cache of the test build, <build>/corpus-modcache,
#    for one main module per Go root, <build>/corpus-main/go1.N, whose go.mod
#    requires them all at the root's language version; that root's go
#    command downloads what its build list and `go list` of every package
#    of it need, so that the tests run with GOPROXY=off.
# Quick when everything is there: one dpkg query, and per root one go list
# with GOPROXY=off.
# The corpus lists live in the shared/ folder beside the repository
# (KORVANA_CORPUS=dir names another).
#
#   bash scripts/corpus-setup.sh             install and download
#   DRY_RUN=1 bash scripts/corpus-setup.sh   show what apt-get would install
#                                            (apt-get install -s); modules
#                                            are still downloaded
#   SKIP_DEBIAN=1 / SKIP_MODULES=1           leave out one half
#   BUILD_DIR=dir                            the test build (default build)
#   ROOTS="dir ..."                          the Go roots (default: the go on
#                                            PATH, and /usr/lib/go-1.19)
#   BEST_EFFORT=1                            without root, sudo or network,
#                                            say what is missing and succeed:
#                                            the tests run over what is there
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-build}
case "$build" in /*) ;; *) build=$src/$build ;; esac

corpus=${KORVANA_CORPUS:-}
if [ -z "$corpus" ]; then
  # The shared/ folder sits beside the clone, or beside the main work tree
  # of which this one is a linked work tree.
  common=$(git -C "$src" rev-parse --path-format=absolute --git-common-dir 2>/dev/null || true)
  for dir in "$src/../shared/corpus" ${common:+"$(dirname "$common")/../shared/corpus"}; do
    if [ -f "$dir/debian-packages.txt" ]; then
      corpus=$(cd "$dir" && pwd)
      break
    fi
  done
fi
if [ -z "$corpus" ] || [ ! -f "$corpus/debian-packages.txt" ] || [ ! -f "$corpus/modules.txt" ]; then
  echo "corpus-setup: no corpus lists found (set KORVANA_CORPUS to the folder with debian-packages.txt and modules.txt)" >&2
  exit 1
fi
echo "corpus lists: $corpus"

# Lines of a list without comments and blank lines.
entries() { sed -e 's/#.*//' -e 's/[[:space:]]*$//' -e '/^$/d' "$1"; }

# give_up MESSAGE: a step that cannot be done here; fatal unless BEST_EFFORT.
give_up() {
  if [ -n "${BEST_EFFORT:-}" ]; then
    echo "corpus-setup: $1; the corpus tests run over what this machine has" >&2
    return 0
  fi
  echo "corpus-setup: $1" >&2
  exit 1
}

if [ -z "${SKIP_DEBIAN:-}" ]; then
  mapfile -t wanted < <(entries "$corpus/debian-packages.txt")
  # One query for the whole list: lines "name status" of the known ones.
  installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${wanted[@]}" 2>/dev/null | grep ' install ok installed$' |
    cut -d' ' -f1 || true)
  missing=()
  for p in "${wanted[@]}"; do
    grep -qxF "$p" <<<"$installed" || missing+=("$p")
  done
  echo "debian packages: ${#wanted[@]} listed, ${#missing[@]} missing"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  if [ ${#missing[@]} -eq 0 ]; then
    :
  elif [ -n "$sudo" ] && ! sudo -n true 2>/dev/null; then
    give_up "${#missing[@]} Debian packages missing, and no root or sudo to install them"
  elif ! $sudo apt-get update -qq; then
    give_up "apt-get update failed (no network?); ${#missing[@]} Debian packages missing"
  else
    # Debian's golang-go would put its go first on PATH in place of the
    # machine's toolchain: no package of the corpus may bring it in.
    plan=$(apt-get install -s --no-install-recommends "${missing[@]}")
    if grep -q '^Inst golang-go ' <<<"$plan"; then
      echo "corpus-setup: the packages would install golang-go; not installing" >&2
      exit 1
    fi
    echo "apt-get installs $(grep -c '^Inst ' <<<"$plan") packages"
    if [ -n "${DRY_RUN:-}" ]; then
      grep '^Inst ' <<<"$plan"
    elif ! DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
      give_up "apt-get install failed"
    fi
  fi
fi

# main_module ROOT: the main module of ROOT's go command at its language
# version, with everything its `go list` needs in the module cache.
main_module() {
  local root=$1 go=$1/bin/go
  local version lang main stamp want
  version=$(GOROOT=$root "$go" env GOVERSION)
  lang=$(sed -E 's/^go([0-9]+\.[0-9]+).*/\1/' <<<"$version")
  main=$build/corpus-main/go$lang
  stamp=$main/corpus.stamp
  want="$version
$(entries "$corpus/modules.txt")"
  mkdir -p "$main" "$GOMODCACHE"
  # run ARGS: the root's go command in the main module, its own toolchain.
  run() { (cd "$main" && GOROOT=$root PATH="$root/bin:$PATH" "$go" "$@"); }
  # Every package of every module of the build list, listed so that each
  # go.mod the go command reads is fetched; fails on any lookup refused.
  # With -mod=mod the go command adds the modules that provide imports
  # missing from the build list, so the go.mod grows until it is complete.
  list_all() {
    local mods err
    mods=$(run list -m -f '{{if not .Main}}{{.Path}}/...{{end}}' all) || return 1
    err=$(run list -e -f '{{.ImportPath}}' $mods 2>&1 >/dev/null) || return 1
    [ -z "$err" ] || { echo "$err" | head -5 >&2; return 1; }
  }
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ] && GOPROXY=off list_all 2>/dev/null; then
    echo "modules for $version: in place ($main)"
    return 0
  fi
  rm -f "$stamp"
  {
    echo "module korvana.test/corpus"
    echo
    echo "go $lang"
    echo
    echo "require ("
    entries "$corpus/modules.txt" | while read -r path version; do echo "	$path $version"; done
    echo ")"
  } >"$main/go.mod"
  rm -f "$main/go.sum"
  local settled=""
  if run mod download all; then
    for _ in 1 2 3 4; do
      local before
      before=$(cat "$main/go.mod")
      if list_all 2>/dev/null; then
        settled=yes
        break
      fi
      [ "$before" != "$(cat "$main/go.mod")" ] || break
      run mod download all || break
    done
  fi
  if [ -z "$settled" ]; then
    give_up "the modules for $version could not be downloaded (no network?)"
    return 0
  fi
  echo "$want" >"$stamp"
  echo "modules for $version: $(entries "$corpus/modules.txt" | wc -l) listed, $(run list -m all | wc -l) in the build list ($main)"
}

if [ -z "${SKIP_MODULES:-}" ]; then
  export GOMODCACHE=$build/corpus-modcache
  # The modules, and what they require, come through the module proxy; the
  # toolchain stays each root's own even where a module asks for a newer one.
  export GOFLAGS=-mod=mod GOTOOLCHAIN=local GO111MODULE=on GOWORK=off
  roots=${ROOTS:-}
  if [ -z "$roots" ]; then
    roots=$(go env GOROOT)
    [ -x /usr/lib/go-1.19/bin/go ] && [ "$roots" != /usr/lib/go-1.19 ] && roots="/usr/lib/go-1.19 $roots"
  fi
  for root in $roots; do main_module "$root"; done
  echo "module cache: $GOMODCACHE"
fi
