package bom

var x = "café"
