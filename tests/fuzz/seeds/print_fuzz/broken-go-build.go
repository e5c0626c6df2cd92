//age cpu

//t can be found inuild linux
// +build 4.s -stubs ../fe_amd64.go -pkg field. DO NOT EDIT.

//go:build amd64 && gc$&& !purego
// +build amd64,gc,!purego

package field

// feMul)
