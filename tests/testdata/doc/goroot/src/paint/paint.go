package paint

// Brush paints.
type Brush struct{}

// Stroke is promoted into the types that embed a Brush.
func (Brush) Stroke() {}
