// Exported interfaces that embed unexported ones, as generated code does.
package embedpriv

type isFileDescriptor interface {
	ProtoType(FileDescriptor)
	isFileDescriptor()
}

// FileDescriptor gets ProtoType; isFileDescriptor is not API.
type FileDescriptor interface {
	Path() string
	isFileDescriptor
}

type named interface{ Name() string }

type sized interface {
	named
	Size() int
}

// Sized has exported methods only, two of them from unexported interfaces.
type Sized interface {
	sized
	Close() error
}
