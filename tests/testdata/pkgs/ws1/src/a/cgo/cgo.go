package cgo

/*
#cgo CFLAGS: -I include -DX=1 -Iabs/../inc
#cgo linux LDFLAGS: -L lib -lm
#cgo windows,386 CFLAGS: -DWIN
#cgo pkg-config: zlib
#cgo CPPFLAGS: -I${SRCDIR}/inc
#cgo !windows CXXFLAGS: "-DQ=a b" -D'R=c d'
#cgo linux,amd64 darwin CFLAGS: -DMULTI
#cgo (linux && !386) || darwin LDFLAGS: -lexpr
#include <stdio.h>
*/
import "C"

import "unsafe"

var _ = unsafe.Sizeof(0)
