// 386 assembly
