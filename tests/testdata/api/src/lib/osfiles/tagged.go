//go:build !windows

package osfiles

func NotWindows() {}
