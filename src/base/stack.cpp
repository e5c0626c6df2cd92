#include "base/stack.h"

#include <pthread.h>

#include <cstdint>
#include <exception>

namespace base {

namespace {

// Below the 64 MB beyond which AddressSanitizer cannot unwind exceptions
// (it warns and may report falsely then); a deeper descent takes one more
// fresh stack when this one runs low. Only touched pages are backed.
constexpr size_t kFreshStackSize = 48u << 20;
constexpr size_t kMargin = 1u << 20;

struct StackInfo {
  uintptr_t low = 0;  // lowest usable address (stacks grow down)
  bool known = false;
};
thread_local StackInfo tStack;

void learnStack() {
  pthread_attr_t attr;
  void* addr = nullptr;
  size_t size = 0;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    pthread_attr_getstack(&attr, &addr, &size);
    pthread_attr_destroy(&attr);
  }
  if (addr == nullptr || size < 2 * kMargin) {
    // Unknown: assume 1 MB below the current frame.
    char here;
    tStack.low = reinterpret_cast<uintptr_t>(&here) - (1u << 20) + kMargin;
  } else {
    tStack.low = reinterpret_cast<uintptr_t>(addr) + kMargin;
    // Sanitizers make frames several times larger; keep a wider margin.
    if (size > 8 * kMargin) tStack.low += size / 4;
  }
  tStack.known = true;
}

struct Job {
  const std::function<void()>* f;
  std::exception_ptr err;
};

void* trampoline(void* arg) {
  auto* job = static_cast<Job*>(arg);
  try {
    (*job->f)();
  } catch (...) {
    // Handed back to the waiting thread, which rethrows it.
    job->err = std::current_exception();
  }
  return nullptr;
}

}  // namespace

bool stackLow() {
  if (!tStack.known) learnStack();
  char here;
  return reinterpret_cast<uintptr_t>(&here) < tStack.low;
}

void runOnFreshStack(const std::function<void()>& f) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kFreshStackSize);
  pthread_t th;
  Job job{&f, nullptr};
  if (pthread_create(&th, &attr, trampoline, &job) != 0) {
    pthread_attr_destroy(&attr);
    f();  // out of threads: carry on here and hope the stack suffices
    return;
  }
  pthread_attr_destroy(&attr);
  pthread_join(th, nullptr);
  if (job.err) std::rethrow_exception(job.err);
}

}  // namespace base
