//go:build linux && amd64

package constraints

import "os"

var _ = os.Args
