package cgopkg

import "C"

func WithC() {}
