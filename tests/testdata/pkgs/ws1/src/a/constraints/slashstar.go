/* leading block
   comment */
//go:build windows

package constraints
