package main

import "\xff"
