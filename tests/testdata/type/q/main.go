package main

import (
	f "fmt"
	"io"
	"io/ioutil"
	"net/url"
	"strings"
	"time"

	"./sub"
)

type T struct {
	Name string
	sub.Inner
}

func main() {
	x := 1
	var t time.Time
	var r io.Reader = strings.NewReader("x")
	u := url.URL{}
	v := T{}
	anon := struct{ a int }{}
	var n int
	f.Println(x, t.String(), len(ioutil.Discard.(io.Writer).Write), nil, u.Host, v.Name, anon.a, n, v.Inner)
	r.Read(nil)
	x = x + 1
}
