package err4
import (
	"fmt"
