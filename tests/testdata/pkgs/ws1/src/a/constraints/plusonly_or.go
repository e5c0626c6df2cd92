// Some text.

// +build linux,amd64 windows
// +build !cgo

package constraints
