/* Defines one int at file scope, which starts as zero. */
int x;
