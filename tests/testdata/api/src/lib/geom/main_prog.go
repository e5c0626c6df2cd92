package main

func Ignored() {}
