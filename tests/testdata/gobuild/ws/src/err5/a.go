package err5; import "fmt" "os"
