// Package words counts and repeats words.
package words

import (
	"sort"
	"strings"
)

// Count returns how often each word of text occurs.
func Count(text string) map[string]int {
	counts := make(map[string]int)
	for _, w := range strings.Fields(text) {
		counts[strings.ToLower(w)]++
	}
	return counts
}

// Top returns the n most frequent words, most frequent first.
func Top(counts map[string]int, n int) []string {
	var words []string
	for w := range counts {
		words = append(words, w)
	}
	sort.Slice(words, func(i, j int) bool {
		if counts[words[i]] != counts[words[j]] {
			return counts[words[i]] > counts[words[j]]
		}
		return words[i] < words[j]
	})
	if len(words) > n {
		words = words[:n]
	}
	return words
}

// Echo repeats word times times, separated by blanks.
func Echo(word string, times int) string {
	var total int
	total = times
	return strings.TrimSpace(strings.Repeat(word+" ", total))
}
