package cgo

// #cgo LDFLAGS: -lsecond
import "C"

import (
	"fmt"
)

var _ = fmt.Sprint
