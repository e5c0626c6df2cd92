#!/usr/bin/env bash
# Regenerates tests/testdata/gobuild/import.golden from import_cases.txt
# with go/build as the reference.
set -euo pipefail
cd "$(dirname "$0")"
data=$(cd ../../testdata/gobuild && pwd)
goroot=$(go env GOROOT)
mapfile -t args < <(sed "s|@DATA@|$data|" "$data/import_cases.txt")
GOROOT=$goroot GOOS=linux GOARCH=amd64 CGO_ENABLED=1 GOPATH=$data/ws:$data/ws2 GO111MODULE=off GOFLAGS= \
  go run main.go "${args[@]}" | sed "s|$data|@DATA@|g; s|$goroot|@GOROOT@|g" > "$data/import.golden"
