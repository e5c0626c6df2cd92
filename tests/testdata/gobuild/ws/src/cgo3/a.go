package cgo3

// #cgo CFLAGS: -D`x`
import "C"
