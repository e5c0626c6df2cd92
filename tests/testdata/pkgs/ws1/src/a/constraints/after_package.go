package constraints

//go:build ignore
