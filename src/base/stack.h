// Deep recursion on bad input (100,000 nested parentheses) must not
// overflow the stack: recursive walkers check how deep they are and carry on
// on a fresh, large thread stack when the current one runs low.
#pragma once

#include <functional>
#include <type_traits>

namespace base {

// True when the calling thread has used most of its stack.
bool stackLow();

// Runs f on a new thread with a large stack and waits for it.
void runOnFreshStack(const std::function<void()>& f);

// Calls f() directly, or on a fresh stack when this one is low.
template <typename F>
auto deepCall(F&& f) -> decltype(f()) {
  if (!stackLow()) return f();
  if constexpr (std::is_void_v<decltype(f())>) {
    runOnFreshStack([&] { f(); });
  } else {
    decltype(f()) r{};
    runOnFreshStack([&] { r = f(); });
    return r;
  }
}

}  // namespace base
