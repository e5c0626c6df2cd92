package a

import "lib/cycle/b"

var X = b.Y
