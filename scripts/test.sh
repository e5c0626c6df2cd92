#!/usr/bin/env bash
# Builds korvana_stub and runs every test: unit, command and corpus tests.
# Extra arguments go to ctest (for example -L unit, or -R astview).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
[ -f "$build/build.ninja" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${CMAKE_ARGS:-}
ninja -C "$build"
jobs=${JOBS:-$(nproc)}
ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@"
