//go:build go1.21

// A go1.21 file of the go 1.20 module: max is allowed, ranging over an
// integer is not yet.
package main

func newer(a, b int) int {
	for range b {
	}
	return max(a, b)
}
