//go:build boringcrypto

package constraints
