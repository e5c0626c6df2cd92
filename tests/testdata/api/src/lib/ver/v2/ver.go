// Package ver is the second major version of its path: the package name
// is the element before /v2.
package ver

type T struct{ N int }

func New() *T { return &T{} }

func (t *T) Next() *T { return t }
