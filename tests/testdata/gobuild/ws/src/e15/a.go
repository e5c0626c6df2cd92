package x "extra"
