//go:build linux &&

package gb3
