// Package constraints selects files by name and build lines, e.g. this
// one. Second sentence.
package constraints

import "strings"

var _ = strings.ToUpper
