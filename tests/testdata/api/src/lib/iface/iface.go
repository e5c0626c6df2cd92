package iface

import "lib/codec"

type Partial interface {
	Exported()
	hidden()
}

type WithErr interface {
	error
	Code() int
}

type Remote interface {
	codec.Stream
	Flush()
}

type Empty interface{}
