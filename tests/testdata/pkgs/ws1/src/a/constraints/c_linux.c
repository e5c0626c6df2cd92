// C file for linux
