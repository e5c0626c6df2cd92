#!/bin/sh
# Builds korvana_stub with ThreadSanitizer and runs the commands that start
# threads (pkgs and goimports) over the Go root and the GOPATH tree under
# /usr/share/gocode.  Fails when any run prints a ThreadSanitizer report,
# dies of a signal or exits with a status the command never uses.
#
#   scripts/tsan.sh            build in build-tsan and run everything
#   JOBS=8 scripts/tsan.sh     more compile jobs
#   ROUNDS=5 scripts/tsan.sh   more runs of the package scans
#   TSAN_BUILD=dir scripts/tsan.sh
#   CMAKE_ARGS="-D..." scripts/tsan.sh   more cmake options
set -u

src=$(cd "$(dirname "$0")/.." && pwd)
build=${TSAN_BUILD:-$src/build-tsan}
jobs=${JOBS:-4}
gocode=${GOCODE:-/usr/share/gocode}

CC=clang-14 CXX=clang++-14 cmake -S "$src" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORVANA_TESTS=OFF \
  -DCMAKE_C_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
  -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" ${CMAKE_ARGS:-} >/dev/null || exit 1
ninja -C "$build" -j"$jobs" korvana_stub || exit 1

bin=$build/bin/korvana_stub
goroot=$(go env GOROOT)
logs=$(mktemp -d "${TMPDIR:-/tmp}/korvana-tsan.XXXXXX")
echo "logs in $logs"

# exitcode 66 tells a report apart from the commands' own statuses.
export TSAN_OPTIONS="halt_on_error=0 exitcode=66 second_deadlock_stack=1 history_size=4"

# clang-14's ThreadSanitizer cannot map its shadow memory when the kernel
# randomises mappings over more than 28 bits; run without randomisation then.
launch=""
if "$bin" version 2>&1 | grep -q "unexpected memory mapping"; then
  launch="setarch $(uname -m) -R"
  echo "address randomisation off for the runs"
fi

failed=0
# run NAME ALLOWED_STATUSES ENV... -- ARGS...
run() {
  name=$1 allowed=$2
  shift 2
  envs=""
  while [ "$1" != "--" ]; do envs="$envs $1"; shift; done
  shift
  start=$(date +%s)
  # shellcheck disable=SC2086
  env $envs $launch "$bin" "$@" <"${STDIN:-/dev/null}" >"$logs/$name.out" 2>"$logs/$name.err"
  rc=$?
  secs=$(( $(date +%s) - start ))
  reports=$(grep -c "WARNING: ThreadSanitizer" "$logs/$name.err")
  ok=yes
  case " $allowed " in *" $rc "*) ;; *) ok=no ;; esac
  [ "$reports" -eq 0 ] || ok=no
  printf '%-22s status %-3s %4ss  %s reports  %s lines out\n' "$name" "$rc" "$secs" "$reports" \
    "$(wc -l <"$logs/$name.out")"
  if [ $ok = no ]; then
    failed=1
    grep -A30 "WARNING: ThreadSanitizer" "$logs/$name.err" | head -80
    [ "$reports" -eq 0 ] && tail -5 "$logs/$name.err"
  fi
}

# The scans interleave differently each time; a few rounds see more of them.
rounds=${ROUNDS:-3}
i=1
while [ "$i" -le "$rounds" ]; do
  run "pkgs-goroot-$i"   0 GOROOT="$goroot" GOPATH= -- pkgs -list -json
  run "pkgs-gopath-$i"   0 GOROOT="$goroot" GOPATH="$gocode" -- pkgs -list -json
  i=$((i + 1))
done
run pkgs-find          0 GOROOT="$goroot" GOPATH="$gocode" -- pkgs -find cmp -json
# goimports exits 2 when some file does not parse (the Go root's testdata has such files).
# The trailing slash enters the Go root's src, a symbolic link on Debian.
run goimports-goroot "0 2" GOROOT="$goroot" GOPATH= -- goimports -l "$goroot/src/"
run goimports-gopath "0 2" GOROOT="$goroot" GOPATH="$gocode" -- goimports -l "$gocode/src/"

# References no table entry resolves make goimports search the workspaces
# concurrently (one task per missing name, loads of candidate packages).
stdin=$logs/missing.go
cat >"$stdin" <<'EOF'
package p

var _ = cmp.Diff
var _ = yaml.Marshal
var _ = cobra.Command{}
var _ = assert.Equal
var _ = require.NoError
var _ = difflib.SplitLines
EOF
STDIN=$stdin run goimports-index "0 2" GOROOT="$goroot" GOPATH="$gocode" -- goimports

if [ $failed -ne 0 ]; then
  echo "FAIL: ThreadSanitizer reports or unexpected statuses (logs in $logs)"
  exit 1
fi
echo "PASS: no ThreadSanitizer reports"
