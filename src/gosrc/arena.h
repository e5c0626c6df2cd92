// Bump allocation for syntax trees: nodes live until the process ends, so
// nothing is freed one by one and allocation is a pointer increment.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace gosrc {

class Arena {
 public:
  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
  ~Arena();

  void* allocate(size_t size, size_t align);

  // Objects with destructors are destroyed with the arena; plain data is not
  // tracked at all.
  template <typename T, typename... Args>
  T* make(Args&&... args) {
    void* p = allocate(sizeof(T), alignof(T));
    T* obj = new (p) T(std::forward<Args>(args)...);
    if constexpr (!std::is_trivially_destructible_v<T>) {
      dtors_.push_back({obj, [](void* o) { static_cast<T*>(o)->~T(); }});
    }
    return obj;
  }

  template <typename T>
  T* makeArray(size_t n) {
    static_assert(std::is_trivially_destructible_v<T>);
    if (n == 0) return nullptr;
    return static_cast<T*>(allocate(sizeof(T) * n, alignof(T)));
  }

  // A copy of s that lives as long as the arena.
  std::string_view copy(std::string_view s);

  size_t bytesUsed() const { return used_; }

 private:
  struct Dtor {
    void* obj;
    void (*fn)(void*);
  };
  std::vector<char*> blocks_;
  char* cur_ = nullptr;
  char* end_ = nullptr;
  size_t used_ = 0;
  size_t nextBlock_ = 1024;  // size of the next block; doubles up to 64 KB
  std::vector<Dtor> dtors_;
};

// A growable array whose storage lives in an arena. Plain data: copying a
// List copies the view, not the elements.
template <typename T>
struct List {
  T* data = nullptr;
  uint32_t len = 0;
  uint32_t cap = 0;

  size_t size() const { return len; }
  bool empty() const { return len == 0; }
  T* begin() const { return data; }
  T* end() const { return data + len; }
  T& operator[](size_t i) const { return data[i]; }
  T& front() const { return data[0]; }
  T& back() const { return data[len - 1]; }

  void push_back(Arena& a, T v) {
    if (len == cap) grow(a, len + 1);
    data[len++] = v;
  }
  void insert(Arena& a, size_t at, T v) {
    if (len == cap) grow(a, len + 1);
    std::memmove(static_cast<void*>(data + at + 1), data + at, (len - at) * sizeof(T));
    data[at] = v;
    len++;
  }
  void erase(size_t at) {
    std::memmove(static_cast<void*>(data + at), data + at + 1, (len - at - 1) * sizeof(T));
    len--;
  }
  void truncate(size_t n) {
    if (n < len) len = static_cast<uint32_t>(n);
  }

  static List from(Arena& a, const T* src, size_t n) {
    List l;
    if (n == 0) return l;
    l.data = a.makeArray<T>(n);
    std::memcpy(static_cast<void*>(l.data), src, n * sizeof(T));
    l.len = l.cap = static_cast<uint32_t>(n);
    return l;
  }
  static List from(Arena& a, const std::vector<T>& v) { return from(a, v.data(), v.size()); }

 private:
  void grow(Arena& a, size_t need) {
    size_t ncap = cap < 4 ? 4 : cap * 2;
    if (ncap < need) ncap = need;
    T* nd = a.makeArray<T>(ncap);
    if (len) std::memcpy(static_cast<void*>(nd), data, len * sizeof(T));
    data = nd;
    cap = static_cast<uint32_t>(ncap);
  }
};

}  // namespace gosrc
