#include "tmpl/deep_stack.h"

#include <pthread.h>

#include <condition_variable>
#include <mutex>

namespace tmpl {
namespace {

// Enough for the parser's and executor's depth limits even in sanitizer
// builds, whose frames are several times larger; below the 64 MB beyond
// which AddressSanitizer cannot unwind exceptions. Only touched pages are
// ever backed by memory.
constexpr size_t kStackSize = size_t(48) << 20;

thread_local bool onDeepStack = false;

// One thread with a large stack runs the jobs of all callers in turn;
// starting a thread per job would cost more than most templates take.
class Worker {
 public:
  static Worker* get() {
    static Worker* w = start();  // lives until the process ends
    return w;
  }

  void run(const std::function<void()>& f) {
    std::lock_guard<std::mutex> caller(callers_);
    std::unique_lock<std::mutex> lk(mu_);
    job_ = &f;
    cv_.notify_all();
    cv_.wait(lk, [this] { return job_ == nullptr; });
  }

 private:
  static Worker* start() {
    auto* w = new Worker;
    pthread_attr_t attr;
    pthread_t th;
    bool ok = pthread_attr_init(&attr) == 0 && pthread_attr_setstacksize(&attr, kStackSize) == 0 &&
              pthread_create(&th, &attr, loop, w) == 0;
    pthread_attr_destroy(&attr);
    if (!ok) {
      delete w;
      return nullptr;
    }
    pthread_detach(th);
    return w;
  }

  static void* loop(void* arg) {
    onDeepStack = true;
    auto* w = static_cast<Worker*>(arg);
    std::unique_lock<std::mutex> lk(w->mu_);
    for (;;) {
      w->cv_.wait(lk, [w] { return w->job_ != nullptr; });
      const std::function<void()>* f = w->job_;
      lk.unlock();
      (*f)();
      lk.lock();
      w->job_ = nullptr;
      w->cv_.notify_all();
    }
    return nullptr;
  }

  std::mutex callers_;  // one job at a time
  std::mutex mu_;
  std::condition_variable cv_;
  const std::function<void()>* job_ = nullptr;
};

}  // namespace

void runWithDepth(int depthBound, const std::function<void()>& f) {
  if (depthBound >= 0 && depthBound < kShallowDepth) {
    f();
    return;
  }
  runOnDeepStack(f);
}

void runOnDeepStack(const std::function<void()>& f) {
  if (onDeepStack) {
    f();
    return;
  }
  Worker* w = Worker::get();
  if (!w) {
    // No thread to be had: run here, within the usual stack.
    f();
    return;
  }
  w->run(f);
}

}  // namespace tmpl
