// Copyright 2020 The Authors. All rights reserved.

// Package docpkg has a doc file that is ignored.
package docpkg
