package x

import ( /* c */ "a" // x
)
