// Parsing and executing templates recurse with the nesting of the input;
// they run on a thread with a large stack so that deep but legal input
// ends in the engine's own depth errors, never in a stack overflow.
#pragma once

#include <functional>

namespace tmpl {

// Runs f on a large stack (on the calling thread when it already has one).
void runOnDeepStack(const std::function<void()>& f);

}  // namespace tmpl
