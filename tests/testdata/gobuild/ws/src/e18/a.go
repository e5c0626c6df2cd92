package x
import ("a"
"b"
func
