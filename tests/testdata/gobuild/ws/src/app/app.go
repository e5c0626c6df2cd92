package app

import "lib"
