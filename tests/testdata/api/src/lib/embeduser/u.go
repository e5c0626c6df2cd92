// An exported interface embedding one of another package that embeds an
// unexported interface.
package embeduser

import "lib/embedpriv"

type Desc interface {
	embedpriv.FileDescriptor
	Extra()
}

type Sizer interface{ embedpriv.Sized }
