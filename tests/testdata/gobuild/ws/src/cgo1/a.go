package cgo1

// #cgo CFLAGS: -I inc "-DA=1 2
// #include <x.h>
import "C"
