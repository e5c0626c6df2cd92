//go:build darwin && !ios

package constraints
