#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time
# (seconds, default 30), JOBS targets at a time (default: one for each
# core). Crashes are kept under <build>/crashes/. CMAKE_ARGS are passed
# to cmake. FUZZ_BUILD names a build directory that already holds the
# targets (a sanitizer build configured with KORVANA_FUZZ=ON, as CI's):
# then nothing is configured or built here.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
build=${FUZZ_BUILD:-build-fuzz}
if [ ! -f tests/fuzz/CMakeLists.txt ]; then
  echo "no fuzz targets"
  exit 0
fi
if [ -z "${FUZZ_BUILD:-}" ]; then
  CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKORVANA_FUZZ=ON -DKORVANA_TESTS=OFF ${CMAKE_ARGS:-} >/dev/null
  ninja -C "$build" fuzz_targets
fi
mkdir -p "$build/crashes"
jobs=${JOBS:-$(nproc)}
# fuzz NAME: one target's run, its output in build-fuzz/NAME.log.
fuzz() {
  local name=$1 target=$build/fuzz/$1
  local corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  local seeds=()
  [ -d "tests/fuzz/seeds/$name" ] && seeds=("tests/fuzz/seeds/$name")
  # The unit tests' Go fixtures seed the parser and printer targets too.
  case "$name" in
    parse_fuzz) seeds+=(tests/testdata/gosrc) ;;
    print_fuzz) seeds+=(tests/testdata/printer) ;;
  esac
  "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$build/crashes/$name-" "$corpus" "${seeds[@]}" >"$build/$name.log" 2>&1
}

names=()
for target in "$build"/fuzz/*_fuzz; do
  [ -x "$target" ] && names+=("$(basename "$target")")
done
# Each target runs on one core; side by side they take the time of one.
declare -A pid_of
status=0
report() {
  if wait "${pid_of[$1]}"; then
    echo "--- $1: ${seconds}s, no failure"
  else
    echo "$1 FAILED; see $build/$1.log"
    tail -30 "$build/$1.log"
    status=1
  fi
}
running=()
for name in "${names[@]}"; do
  if [ ${#running[@]} -ge "$jobs" ]; then
    report "${running[0]}"
    running=("${running[@]:1}")
  fi
  echo "--- $name for ${seconds}s"
  fuzz "$name" &
  pid_of[$name]=$!
  running+=("$name")
done
for name in "${running[@]}"; do report "$name"; done
exit $status
