//go:build go1.21

// Package inner is a dependency in the same module; this file may use min.
package inner

const Min = min(3, 4)
