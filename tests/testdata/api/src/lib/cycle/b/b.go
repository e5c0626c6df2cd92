package b

import "lib/cycle/a"

var Y = 1

var Z = a.X
