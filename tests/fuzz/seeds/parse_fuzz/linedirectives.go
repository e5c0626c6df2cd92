// Package lines mixes //line and /*line*/ directives of every form.
package lines

//line foo.go:10
var a = 1

//line sub/bar.go:20:5
var b = 2

/*line baz.go:30:7*/ var c = 3

//line :40:2
var d = 4

//line /abs/path.go:50
func f() {
	x := 1 /*line mid.go:60*/ + 2
	_ = x
}

  //line notatstart.go:70
var e = 5

//line bad.go:x
var g = 6
