package main

import (
	"example.com/go-kit/kit"
	"example.com/yaml.v3"
)

var engine = kit.New()

func main() {
	tagged := struct {
		Dir string `x:"a/b.c.d"`
	}{}
	_, _ = yaml.Marshal(tagged)
	engine.Run(":80")
}
