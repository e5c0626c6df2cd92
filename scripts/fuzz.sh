#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time
# (seconds, default 30). Crashes are kept under build-fuzz/crashes/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
build=build-fuzz
if [ ! -f tests/fuzz/CMakeLists.txt ]; then
  echo "no fuzz targets"
  exit 0
fi
CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORVANA_FUZZ=ON -DKORVANA_TESTS=OFF >/dev/null
ninja -C "$build" fuzz_targets
mkdir -p "$build/crashes"
status=0
for target in "$build"/fuzz/*_fuzz; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  seeds=()
  [ -d "tests/fuzz/seeds/$name" ] && seeds=("tests/fuzz/seeds/$name")
  # The unit tests' Go fixtures seed the parser and printer targets too.
  case "$name" in
    parse_fuzz) seeds+=(tests/testdata/gosrc) ;;
    print_fuzz) seeds+=(tests/testdata/printer) ;;
  esac
  echo "--- $name for ${seconds}s"
  if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$build/crashes/$name-" "$corpus" "${seeds[@]}" >"$build/$name.log" 2>&1; then
    echo "$name FAILED; see $build/$name.log"
    tail -30 "$build/$name.log"
    status=1
  fi
done
exit $status
