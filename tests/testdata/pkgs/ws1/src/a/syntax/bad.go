package syntax

import (
	"fmt"
