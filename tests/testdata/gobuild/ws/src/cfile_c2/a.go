package c2
