/* c */ // +build linux

#include "x.h"
