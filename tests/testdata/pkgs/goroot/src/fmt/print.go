// Package fmt is a tiny stand-in.
package fmt
