// Without a go.mod: imports are read as written.
package app

import (
	_ "example.com/m/v2"
	_ "example.com/m/v2/sub"
)
