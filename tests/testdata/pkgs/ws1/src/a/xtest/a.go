/*
Package xtest has in-package and external tests.
*/
package xtest

import "sort"

var _ = sort.Ints
