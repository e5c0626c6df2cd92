//go:build gccgo

package constraints
