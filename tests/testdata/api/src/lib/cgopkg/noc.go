//go:build !cgo

package cgopkg

func WithoutC() {}
