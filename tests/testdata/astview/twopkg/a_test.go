package p_test

import (
	"strings"
	"testing"
)

func TestUp(t *testing.T) { _ = strings.ToLower("X") }
