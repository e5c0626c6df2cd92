package cgo4

// #cgo nocolon
import "C"
