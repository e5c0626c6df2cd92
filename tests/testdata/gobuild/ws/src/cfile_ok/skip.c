
; ;
// +build ignore

int x;
