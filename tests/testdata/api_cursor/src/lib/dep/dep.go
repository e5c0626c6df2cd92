// Package dep is imported by cur: qualified types, fields and methods.
package dep

// Header is a struct of another package.
type Header struct {
	Key   string
	Value Codec
}

// Codec is a named type.
type Codec int

// Base is embedded by cur's types.
type Base struct {
	ID int
}

// Describe is promoted into the structs that embed Base.
func (b *Base) Describe() string { return "" }

// Open returns a Header.
func Open(name string) (*Header, error) { return nil, nil }

// Default is a package variable.
var Default = &Header{}

// Limit is a constant.
const Limit = 10
