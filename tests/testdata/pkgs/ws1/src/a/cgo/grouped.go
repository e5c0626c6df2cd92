package cgo

import (
	"errors"

	// #cgo CFLAGS: -DGROUPED
	"C"
)

var _ = errors.New
