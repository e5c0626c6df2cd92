package x
import ("a",)
