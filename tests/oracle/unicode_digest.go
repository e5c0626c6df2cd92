// Command unicode_digest prints, for each character class and case mapping
// of Go's unicode and strconv packages, an FNV-1a digest of its answers for
// every code point from -1 to MaxRune+1, one "name digest" line each.
package main

import (
	"fmt"
	"strconv"
	"unicode"
)

const offset, prime = 14695981039346656037, 1099511628211

func digestClass(is func(rune) bool) uint64 {
	h := uint64(offset)
	for r := rune(-1); r <= unicode.MaxRune+1; r++ {
		b := uint64(0)
		if is(r) {
			b = 1
		}
		h = (h ^ b) * prime
	}
	return h
}

func digestMap(to func(rune) rune) uint64 {
	h := uint64(offset)
	for r := rune(-1); r <= unicode.MaxRune+1; r++ {
		v := uint32(to(r))
		for i := 0; i < 4; i++ {
			h = (h ^ uint64(v&0xFF)) * prime
			v >>= 8
		}
	}
	return h
}

func main() {
	classes := []struct {
		name string
		is   func(rune) bool
	}{
		{"letter", unicode.IsLetter}, {"digit", unicode.IsDigit},
		{"number", unicode.IsNumber}, {"space", unicode.IsSpace},
		{"upper", unicode.IsUpper}, {"lower", unicode.IsLower},
		{"title", unicode.IsTitle}, {"print", strconv.IsPrint},
		{"graphic", unicode.IsGraphic}, {"control", unicode.IsControl},
		{"punct", unicode.IsPunct}, {"mark", unicode.IsMark},
		{"symbol", unicode.IsSymbol},
	}
	for _, c := range classes {
		fmt.Printf("%s %016x\n", c.name, digestClass(c.is))
	}
	maps := []struct {
		name string
		to   func(rune) rune
	}{
		{"toUpper", unicode.ToUpper}, {"toLower", unicode.ToLower},
		{"toTitle", unicode.ToTitle}, {"simpleFold", unicode.SimpleFold},
	}
	for _, m := range maps {
		fmt.Printf("%s %016x\n", m.name, digestMap(m.to))
	}
}
