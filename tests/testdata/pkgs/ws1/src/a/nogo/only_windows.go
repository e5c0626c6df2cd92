// Package nogo is only for windows.
package nogo
