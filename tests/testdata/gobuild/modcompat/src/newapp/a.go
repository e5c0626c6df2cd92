package newapp

import (
	_ "example.com/lit/v3"
	_ "example.com/m/v2"
	_ "example.com/m/v2/sub"
	_ "example.com/old/v2"
)
