//go:build solaris

package constraints
