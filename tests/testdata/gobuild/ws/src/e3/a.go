package x
import ( "a" ; . "b"; _ "c" ; d "e")
