/* Defines X as 1; repeating an identical definition is allowed. */
#define X 1
