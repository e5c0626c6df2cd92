// Package doc8 ends here。 Rest.
package doc8
