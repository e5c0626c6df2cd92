// +build ignore

int y;
