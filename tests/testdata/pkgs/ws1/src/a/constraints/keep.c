//go:build windows || linux

int z;
