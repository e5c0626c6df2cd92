// Package other declares the types and aliases that package aliases names
// from outside.
package other

type Point struct{ X, Y int }

type Celsius = float64

type Coord = Point

type Pair[K comparable, V any] struct {
	Key K
	Val V
}

// Link is met while Node is still being declared.
type Node struct{ next *Link }

type Link = Node
