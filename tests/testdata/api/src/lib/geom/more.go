package geom

import "lib/codec"

// Constants typed through another package's named integer type.
const Timeout = codec.Second * 2

var Rs = codec.Readers()

var T1, T2 = pair()

func pair() (int, string) { return 0, "" }

type embedsInner struct{ Inner }

func (embedsInner) Hidden() {}

type Outer struct {
	embedsInner
}
