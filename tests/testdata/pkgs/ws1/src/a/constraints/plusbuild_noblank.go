// +build ignore
package constraints
