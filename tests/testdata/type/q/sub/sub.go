package sub

// Inner is embedded by the main package's T.
type Inner struct{ Depth int }
