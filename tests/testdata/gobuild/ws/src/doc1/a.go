// Doc one.

// Doc two is the real one. More.
package doc1
