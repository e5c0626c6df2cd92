package cfile_ok
