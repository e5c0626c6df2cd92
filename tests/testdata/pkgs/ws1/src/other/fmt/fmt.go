// Package fmt is not the standard one.
package fmt
