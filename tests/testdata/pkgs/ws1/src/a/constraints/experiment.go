//go:build goexperiment.regabiargs

package constraints
