%module x
