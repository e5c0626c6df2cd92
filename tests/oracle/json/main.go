// Prints encoding/json's form of the strings that json_test.cpp checks.
package main

import (
	"encoding/json"
	"fmt"
)

func main() {
	for _, s := range []string{"plain", "a\"b\\c", "<a href=\"x\">&amp;</a>", "\x01\x1f\x7f", "\b\f\n\r\t",
		"\u2028\u2029", "\xff", "\xe2\x82", "é€😀", "\xed\xa0\x80", ""} {
		b, _ := json.Marshal(s)
		fmt.Printf("%q => %s\n", s, b)
	}
	type rec struct {
		Name  string   `json:",omitempty"`
		Flag  bool     `json:",omitempty"`
		List  []string `json:",omitempty"`
		Empty []string `json:",omitempty"`
	}
	b, _ := json.MarshalIndent(rec{Name: "n", Flag: true, List: []string{"a", "b"}}, "", "\t")
	fmt.Printf("%s\n", b)
}
