// Package cgo calls C.
package cgo

import "strings"

var _ = strings.Fields
