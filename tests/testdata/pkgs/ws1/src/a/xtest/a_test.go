// Test files never give the synopsis.
package xtest

import (
	"testing"
	"sort"
)

func TestA(t *testing.T) { _ = sort.Ints }
