#!/usr/bin/env bash
# Installs the wide corpus the corpus tests run over:
#  - the Debian Go library packages of corpus/debian-packages.txt (sources
#    under /usr/share/gocode/src), those not installed yet, with apt-get
#    (as root, else through sudo);
#  - the Go modules of corpus/modules.txt, downloaded with the machine's go
#    command through the module proxy into a module cache of the test build,
#    <build>/corpus-modcache, for a main module <build>/corpus-main whose
#    go.mod requires them all.
# The corpus lists live in the shared/ folder beside the repository
# (KORVANA_CORPUS=dir names another).
#
#   bash scripts/corpus-setup.sh             install and download
#   DRY_RUN=1 bash scripts/corpus-setup.sh   show what apt-get would install
#                                            (apt-get install -s); modules
#                                            are still downloaded
#   SKIP_DEBIAN=1 / SKIP_MODULES=1           leave out one half
#   BUILD_DIR=dir                            the test build (default build)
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

if [ -z "${SKIP_DEBIAN:-}" ]; then
  mapfile -t wanted < <(entries "$corpus/debian-packages.txt")
  missing=()
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  echo "debian packages: ${#wanted[@]} listed, ${#missing[@]} missing"
  if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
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
    else
      DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
  fi
fi

if [ -z "${SKIP_MODULES:-}" ]; then
  main=$build/corpus-main
  export GOMODCACHE=$build/corpus-modcache
  # The modules, and what they require, come through the module proxy; the
  # toolchain stays the machine's own even where a module asks for a newer one.
  export GOFLAGS=-mod=mod GOTOOLCHAIN=local
  mkdir -p "$main" "$GOMODCACHE"
  {
    echo "module korvana.test/corpus"
    echo
    echo "go $(go env GOVERSION | sed -E 's/^go([0-9]+\.[0-9]+).*/\1/')"
    echo
    echo "require ("
    entries "$corpus/modules.txt" | while read -r path version; do echo "	$path $version"; done
    echo ")"
  } >"$main/go.mod"
  (cd "$main" && go mod download all)
  echo "modules: $(entries "$corpus/modules.txt" | wc -l) listed, $(cd "$main" && go list -m all | wc -l) in the build list, cache $GOMODCACHE"
fi
