package xtest_test

import (
	"testing"

	"a/xtest"
	str "strings"
	. "fmt"
	_ "os"
)

func TestB(t *testing.T) { _ = str.Fields; _ = Sprint }
