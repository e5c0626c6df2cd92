package main

import (
	"fmt"
	"go/constant"
	"go/token"
)

func main() {
	lits := []struct {
		s string
		k token.Token
	}{{"0x1p-2", token.FLOAT}, {"1_000_000", token.INT}, {"0o17", token.INT}, {"017", token.INT}, {"0b101", token.INT},
		{"'\\n'", token.CHAR}, {"'世'", token.CHAR}, {"\"a\\tb\"", token.STRING}, {"`raw\\n`", token.STRING}, {"1e3", token.FLOAT},
		{"3.25i", token.IMAG}, {"0123i", token.IMAG}, {"1.5", token.FLOAT}, {"0x1.8p1", token.FLOAT}, {"1e-400", token.FLOAT}, {".5", token.FLOAT}}
	for _, l := range lits {
		v := constant.MakeFromLiteral(l.s, l.k, 0)
		fmt.Printf("%s|%s|%s\n", l.s, v.String(), v.ExactString())
	}
	x := constant.MakeFromLiteral("1", token.INT, 0)
	y := constant.MakeFromLiteral("3", token.INT, 0)
	fmt.Println(constant.BinaryOp(x, token.QUO, y).String())
	fmt.Println(constant.BinaryOp(x, token.QUO_ASSIGN, y).String())
	f, e := constant.Float64Val(constant.MakeFromLiteral("0.1", token.FLOAT, 0))
	fmt.Println(f, e)
	f, e = constant.Float64Val(constant.MakeFromLiteral("0.5", token.FLOAT, 0))
	fmt.Println(f, e)
	fmt.Println(constant.MakeString(string(make([]byte, 100))).String())
}
