.5package p
