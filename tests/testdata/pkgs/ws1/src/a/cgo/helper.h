/* Declares f; in C the void rules out any arguments. */
int f(void);
