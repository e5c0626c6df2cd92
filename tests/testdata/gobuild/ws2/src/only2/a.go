// Package only2 lives in the second workspace.
package only2
