#include "gosrc/arena.h"

#include <cstdlib>

namespace gosrc {

namespace {
// Blocks start small, since many parses (package clauses, imports only)
// need a few hundred bytes, and double up to a limit.
constexpr size_t kMaxBlock = 64 * 1024;
}  // namespace

Arena::~Arena() {
  for (auto it = dtors_.rbegin(); it != dtors_.rend(); ++it) it->fn(it->obj);
  for (char* b : blocks_) std::free(b);
}

void* Arena::allocate(size_t size, size_t align) {
  uintptr_t p = (reinterpret_cast<uintptr_t>(cur_) + align - 1) & ~(uintptr_t)(align - 1);
  if (cur_ == nullptr || p + size > reinterpret_cast<uintptr_t>(end_)) {
    // Large requests get a block of their own so the current one keeps filling.
    bool own = size + align > nextBlock_ / 4;
    size_t bsize = own ? size + align : nextBlock_;
    char* b = static_cast<char*>(std::malloc(bsize));
    if (b == nullptr) throw std::bad_alloc();
    blocks_.push_back(b);
    if (own) {
      used_ += size;
      uintptr_t q = (reinterpret_cast<uintptr_t>(b) + align - 1) & ~(uintptr_t)(align - 1);
      return reinterpret_cast<void*>(q);
    }
    cur_ = b;
    end_ = b + bsize;
    if (nextBlock_ < kMaxBlock) nextBlock_ *= 2;
    p = (reinterpret_cast<uintptr_t>(cur_) + align - 1) & ~(uintptr_t)(align - 1);
  }
  cur_ = reinterpret_cast<char*>(p + size);
  used_ += size;
  return reinterpret_cast<void*>(p);
}

std::string_view Arena::copy(std::string_view s) {
  if (s.empty()) return {};
  char* p = static_cast<char*>(allocate(s.size(), 1));
  std::memcpy(p, s.data(), s.size());
  return {p, s.size()};
}

}  // namespace gosrc
