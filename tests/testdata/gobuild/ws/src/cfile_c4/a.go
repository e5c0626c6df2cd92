package c4
