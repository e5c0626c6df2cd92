#!/usr/bin/env bash
# Installs what korvana_stub needs to build and test (Debian 12), then builds
# it into build/ (the executable lands in build/bin/korvana_stub).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  g++ cmake ninja-build pkg-config
  libre2-dev libgmp-dev libgtest-dev libgmock-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev
  golang-1.19-go golang-1.19-src golang-1.19-doc
  diffutils hyperfine chromium
  golang-github-google-go-cmp-dev golang-gopkg-yaml.v3-dev
  golang-github-spf13-cobra-dev golang-github-stretchr-testify-dev
  golang-golang-x-exp-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${CMAKE_ARGS:-}
ninja -C "$build"
