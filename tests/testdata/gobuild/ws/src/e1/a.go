package x
import (
"a"
"b" "c"
)
