package ok2

import `raw/path`
import "esc\x41"
