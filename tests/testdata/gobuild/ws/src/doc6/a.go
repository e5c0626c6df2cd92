// Copyright 2009 The Go Authors.
package doc6
