package x
import "a" if
