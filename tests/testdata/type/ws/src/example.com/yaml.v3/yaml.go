// A package whose path's last element has a dot and is not its name.
package yaml

func Marshal(v interface{}) ([]byte, error) { return nil, nil }
