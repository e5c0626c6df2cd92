// needs a C compiler
