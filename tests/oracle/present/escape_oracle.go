// Prints what html/template makes of the values the present templates put
// into element text, src and href attributes. The output is recorded in
// tests/cmd/present_test.cpp (PresentDir.HTMLEscaping).
package main

import (
	"html/template"
	"os"
)

const page = `<h1>{{.Title}}</h1>
<img src="{{.Image}}">
<a href="{{.Link}}" target="_blank">x</a>
<iframe src="{{.Frame}}"></iframe>
`

func main() {
	t := template.Must(template.New("").Parse(page))
	t.Execute(os.Stdout, map[string]string{
		"Title": `Quotes ' and "double" <b> & +`,
		"Image": `javascript:alert(1)`,
		"Link":  `http://x.org/a%20b/"q"?(1)&x=<y>`,
		"Frame": `img/a"b(c).png`,
	})
}
