package x; import "a"; import "b"
