#!/usr/bin/env bash
# Builds korvana_stub and runs every test (unit, command and corpus tests)
# once for each Go root: Go 1.19 (/usr/lib/go-1.19) where installed, then
# the machine's own (`go env GOROOT`). Each pass sets GOROOT and
# puts that root's bin/ first on PATH, so every comparison is with the
# toolchain of the root in use. Extra arguments go to ctest (for example
# -L unit, or -R astview).
#
#   KORVANA_TEST_ROOTS="dir ..."    the roots to test against, in order
#   KORVANA_REPORT_ROOTS="dir ..."  roots whose whole pass only reports
#   KORVANA_REPORT_TESTS=regex      tests that run as reports against roots
#                                   newer than Go 1.19 (default below)
#   KORVANA_CORPUS_SETUP=off        leave the corpus set-up out
# A report prints its figures and failures; it does not fail the run.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
[ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${CMAKE_ARGS:-}
ninja -C "$build"
jobs=${JOBS:-$(nproc)}

own=$(go env GOROOT)
roots=${KORVANA_TEST_ROOTS:-}
if [ -z "$roots" ]; then
  roots=$own
  [ -x /usr/lib/go-1.19/bin/go ] && [ "$own" != /usr/lib/go-1.19 ] && roots="/usr/lib/go-1.19 $roots"
fi
reports=${KORVANA_REPORT_ROOTS-}
# Tests that cannot pass yet on the newer roots (none at present).
newer_reports=${KORVANA_REPORT_TESTS-}

# report LOG: the figures a pass printed, and the names of its failures.
report() {
  grep -E 'tests passed|agree|checked|packages|files|identifiers' "$1" |
    grep -vE '^ *(\[|[+-]|Which is|Start |[0-9]+/[0-9]+ Test)' | tail -40 || true
  sed -n '/The following tests FAILED/,$p' "$1" || true
}

# The corpus tests' set-up (scripts/corpus-setup.sh): the wide Debian corpus
# installed where missing, the module corpus in the build's module cache
# for each root. Quick when all is there; without root or network the
# corpus tests run over what the machine has, as it says. Left out where
# no corpus test runs (KORVANA_CORPUS_SETUP=off, -L unit, -LE corpus, or a
# build without corpus tests).
corpus_wanted=yes
case " $* " in *" -LE corpus "* | *" -L unit "*) corpus_wanted=no ;; esac
grep -q '^KORVANA_CORPUS_TESTS:BOOL=OFF' "$build/CMakeCache.txt" 2>/dev/null && corpus_wanted=no
[ "${KORVANA_CORPUS_SETUP:-}" = off ] && corpus_wanted=no
if [ $corpus_wanted = yes ]; then
  echo "=== corpus set-up"
  BUILD_DIR=$build ROOTS="$roots" BEST_EFFORT=1 bash scripts/corpus-setup.sh
fi

failed=0
for root in $roots; do
  name=$(basename "$root")
  version=$(head -1 "$root/VERSION" 2>/dev/null || true)
  whole=no
  for r in $reports; do [ "$r" = "$root" ] && whole=yes; done
  re=""
  case "$version" in go1.19*) ;; *) re=$newer_reports ;; esac
  run() { GOROOT=$root PATH="$root/bin:$PATH" ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@"; }
  if [ "$whole" = yes ]; then
    echo "=== tests against $root ($version), as a report"
    run "$@" >"$build/test-$name.log" 2>&1 || true
    report "$build/test-$name.log"
    continue
  fi
  echo "=== tests against $root ($version)"
  status=0
  if [ -n "$re" ]; then
    run "$@" -E "$re" >"$build/test-$name.log" 2>&1 || status=$?
  else
    run "$@" >"$build/test-$name.log" 2>&1 || status=$?
  fi
  cat "$build/test-$name.log"
  [ $status -eq 0 ] || failed=1
  if [ -n "$re" ]; then
    echo "=== reports against $root ($version): $re"
    run "$@" -R "$re" >"$build/report-$name.log" 2>&1 || true
    report "$build/report-$name.log"
  fi
done
exit $failed
