package idna
