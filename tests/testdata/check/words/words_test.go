package words

import "testing"

func TestEcho(t *testing.T) {
	if got := Echo("a", 2); got != "a a" {
		t.Errorf("Echo = %q", got)
	}
}
