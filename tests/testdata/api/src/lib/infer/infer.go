package infer

import "lib/codec"

const A = 1 << 3
const B = 2.0 * A
const C = codec.Second * 2
const Cmp = A > 2
const Ch = 'x'
const Im = 2i
const Str = "s"
const Conv = uint32(7)
const Cx = complex(1, 2)
const Re = real(Cx)
const Typed int = 3
const (
	E0 = iota
	E1
)
const M1, M2 = 1, "two"
const Later = Last
const Last = Str

var F = 1.5
var S = []string{}
var T = &codec.Header{}
var Mk = make(map[string]int)
var Ln = len(S)
var Rc = recover()
var Nw = new(int)
var Ap = append(S, "x")
var mm = map[string]int{}
var V, OK = mm["k"]
var sl = []codec.Header{}
var E = sl[0]
var st []int
var Bad = st[0]
var D = 2 * F
var H1, H2 = two()
var R = codec.Readers()
var Fn = func(a int) string { return "" }
var Call = Fn(1)
var Chn = make(chan int)
var ta interface{}
var X, Ok2 = ta.(string)
var Self = Self
var Field = T.N
var Method = T.Name()

func two() (int, error) { return 0, nil }
