// Parsing and executing templates recurse with the nesting of the input;
// they run on a thread with a large stack so that deep but legal input
// ends in the engine's own depth errors, never in a stack overflow.
#pragma once

#include <functional>

namespace tmpl {

// Recursion this shallow runs on any thread's stack.
constexpr int kShallowDepth = 200;

// Runs f on a large stack (on the calling thread when it already has one).
void runOnDeepStack(const std::function<void()>& f);

// Runs f on the calling thread when depthBound (an upper bound of the
// recursion f will do) is below kShallowDepth, else on a large stack.
void runWithDepth(int depthBound, const std::function<void()>& f);

}  // namespace tmpl
