#include "tmpl/deep_stack.h"

#include <pthread.h>

namespace tmpl {
namespace {

// Enough for the parser's and executor's depth limits even in sanitizer
// builds, whose frames are several times larger; below the 64 MB beyond
// which AddressSanitizer cannot unwind exceptions. Only touched pages are
// ever backed by memory.
constexpr size_t kStackSize = size_t(48) << 20;

thread_local bool onDeepStack = false;

void* trampoline(void* arg) {
  onDeepStack = true;
  (*static_cast<const std::function<void()>*>(arg))();
  return nullptr;
}

}  // namespace

void runOnDeepStack(const std::function<void()>& f) {
  if (onDeepStack) {
    f();
    return;
  }
  pthread_attr_t attr;
  pthread_t th;
  bool started = pthread_attr_init(&attr) == 0 && pthread_attr_setstacksize(&attr, kStackSize) == 0 &&
                 pthread_create(&th, &attr, trampoline, const_cast<std::function<void()>*>(&f)) == 0;
  pthread_attr_destroy(&attr);
  if (!started) {
    // No thread to be had: run here, within the usual stack.
    f();
    return;
  }
  pthread_join(th, nullptr);
}

}  // namespace tmpl
