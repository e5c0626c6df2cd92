// The Go release whose parser and gofmt the syntax layer behaves as. Error
// texts, a few checks and a few layout rules changed between releases; the
// Go root in use decides which ones apply.
#pragma once

#include <string>

namespace gosrc {

// The newest release whose behaviour this layer knows.
constexpr int kNewestRelease = 26;

// The release in effect: the one given to setRelease, else that of the Go
// root in use (base::goroot). Safe from any thread.
int release();

// Makes the layer behave as go1.minor from now on (0: back to the Go root's
// release).
void setRelease(int minor);

}  // namespace gosrc
