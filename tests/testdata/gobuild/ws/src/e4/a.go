package x
import "unterminated
