package p

import (
	"fmt"
)

/﻿/ a comment gone wrong
func f() {}
