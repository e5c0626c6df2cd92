//go:build linux

// Package doc5 has a directive before.
//go:generate x
// Second line.
package doc5
