package main

// CircleApp is in a program and never searched.
func CircleApp() {}

func main() {}
