package p

import (
	"fmt"
	x "a b"
	"c d"
)
