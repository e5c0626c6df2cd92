//go:build ignore

/x not a comment
