// Not doc: blank line follows.

package doc2
