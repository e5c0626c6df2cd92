// +build darwin

package constraints
