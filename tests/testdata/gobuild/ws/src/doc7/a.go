// Package doc7 see J. Smith and U.S. rules. Then.
package doc7
