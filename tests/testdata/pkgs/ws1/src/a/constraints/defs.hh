// Defines Y as 1; repeating an identical definition is allowed.
#define Y 1
