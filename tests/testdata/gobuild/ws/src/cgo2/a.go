package cgo2

// #cgo BADVERB: x
import "C"
