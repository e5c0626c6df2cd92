// Package dep is a requirement whose go.mod says go 1.18: generic types are
// allowed, converting a slice to an array and min are not.
package dep

type Pair[T any] struct{ A, B T }

var S = []int{1, 2}

var A = [2]int(S)

const X = min(5, 6)
