//go:build go1.18 && !go1.99

package constraints
