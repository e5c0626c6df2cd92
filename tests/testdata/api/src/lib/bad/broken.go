package bad

func Broken( {
}

type Fine int

var
