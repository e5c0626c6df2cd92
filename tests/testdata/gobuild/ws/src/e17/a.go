package x
import `raw
newline`
