package crlf

// A comment
/* block
 comment */
var s = `raw
string`

func F() int {
	return 1
}
