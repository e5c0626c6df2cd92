package ok3
import "C"
