// amd64 assembly
