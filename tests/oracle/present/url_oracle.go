// Prints what net/url makes of the URLs that present links and author lines
// hold: the String form, the scheme and IsAbs, or the error text. The output
// is recorded in tests/present/url_test.cpp.
package main

import (
	"fmt"
	"net/url"
)

func main() {
	inputs := []string{
		"http://golang.org",
		"https://golang.org/doc/faq#x",
		"HTTP://Example.COM/a b",
		"mailto:gopher@golang.org",
		"http://twitter.com/golang",
		"Web: http://x.org",
		"Mr Smith: hello",
		":foo",
		"/path/to?q=1",
		"foo",
		"http://[::1]:80/x",
		"http://h:port/",
		"http://a b.com/",
		"http://x.org/%zz",
		"http://x.org/%41%2F",
		"http://user:pa ss@h/",
		"http://us%40er@h/p",
		"javascript:alert(1)",
		"http://x.org/?",
		"http://x.org/p#frag ment",
		"a:b/c",
		"http://x.org/\x01",
		"//host/path",
		"///three",
		"http://x.org/é",
		"ftp://x.org/a;b,c=d",
		"http://[::1/",
		"*",
		"",
	}
	for _, in := range inputs {
		u, err := url.Parse(in)
		if err != nil {
			fmt.Printf("{%q, \"\", \"\", false, %q},\n", in, err.Error())
			continue
		}
		fmt.Printf("{%q, %q, %q, %v, \"\"},\n", in, u.String(), u.Scheme, u.IsAbs())
	}
}
