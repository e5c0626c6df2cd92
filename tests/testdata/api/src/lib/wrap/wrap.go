package wrap

import "lib/iface"

// iface.Partial's unexported method was removed from its tree when iface
// was read, so this interface lists completely.
type Wrap interface {
	iface.Partial
	Extra()
}
