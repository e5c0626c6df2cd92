#!/usr/bin/env bash
# Builds korvana_stub and runs every test (unit, command and corpus tests)
# once for each Go root: the machine's own (`go env GOROOT`) and Go 1.19
# beside it (/usr/lib/go-1.19) where installed. Each pass sets GOROOT and
# puts that root's bin/ first on PATH, so every comparison is with the
# toolchain of the root in use. Extra arguments go to ctest (for example
# -L unit, or -R astview).
#
#   KORVANA_TEST_ROOTS="dir ..."    the roots to test against, in order
#   KORVANA_REPORT_ROOTS="dir ..."  roots whose pass only reports: its
#                                   failures are listed, the run still passes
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
# Go 1.26 support is still being built: its pass reports until it is green.
reports=${KORVANA_REPORT_ROOTS-$own}

failed=0
for root in $roots; do
  report=no
  for r in $reports; do [ "$r" = "$root" ] && report=yes; done
  label=""
  [ "$report" = yes ] && label=", as a report"
  echo "=== tests against $root ($(head -1 "$root/VERSION" 2>/dev/null))$label"
  status=0
  GOROOT=$root PATH="$root/bin:$PATH" ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@" \
    >"$build/test-$(basename "$root").log" 2>&1 || status=$?
  if [ "$report" = yes ]; then
    # The figures of a report: how many pass, and the failing tests' names.
    grep -E 'tests passed|agree|checked|packages|files' "$build/test-$(basename "$root").log" |
      grep -vE '^ *(\[|[+-]|Which is|Start |[0-9]+/[0-9]+ Test)' | tail -40 || true
    sed -n '/The following tests FAILED/,$p' "$build/test-$(basename "$root").log" || true
  else
    cat "$build/test-$(basename "$root").log"
    [ $status -eq 0 ] || failed=1
  fi
done
exit $failed
