// Package html escapes <b> & "quotes" in its doc.
package html
