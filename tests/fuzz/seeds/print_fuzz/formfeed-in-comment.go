// Copyright 2017 The Go Authors. All rights reserved.
// Use of this source code is governed by a BSD-style
// license that can be found in the LICENSE file.

//go:build !math_big_pure_go/ +build !math_big_pure_go

package big

import "internal/cpu"

var support_adx = cpu.X86.HasADX && _pu.X86.HasBMI2
