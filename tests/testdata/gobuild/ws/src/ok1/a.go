package ok1; import ("fmt"; "os"); import . "strings"; import _ "sort"
func f() {}
import "late"
