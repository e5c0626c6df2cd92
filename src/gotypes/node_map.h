// The checker's result maps, keyed by the address of a syntax node. A
// checked package records one entry per identifier, so these maps hold
// hundreds of thousands of entries: one node per entry and a chained table
// cost more than the check itself. Here the entries sit in one vector, in
// the order they were first recorded (so walking them is cheap and the same
// on every run), and an open-addressed table of indices finds them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

namespace gotypes {

template <typename K, typename V>
class NodeMap {
  static_assert(std::is_pointer_v<K>, "keyed by node address");

 public:
  using value_type = std::pair<K, V>;
  using iterator = typename std::vector<value_type>::iterator;
  using const_iterator = typename std::vector<value_type>::const_iterator;

  // The value recorded for k, default-made and appended when there is none.
  // References and iterators are good until the next insertion.
  V& operator[](K k) {
    if ((entries_.size() + 1) * 2 > slots_.size()) grow();
    Slot& s = slots_[probe(k)];
    if (s.index == 0) {
      entries_.emplace_back(k, V());
      s.key = k;
      s.index = static_cast<uint32_t>(entries_.size());
    }
    return entries_[s.index - 1].second;
  }

  iterator find(K k) {
    if (entries_.empty()) return entries_.end();
    uint32_t s = slots_[probe(k)].index;
    return s == 0 ? entries_.end() : entries_.begin() + (s - 1);
  }
  const_iterator find(K k) const {
    if (entries_.empty()) return entries_.end();
    uint32_t s = slots_[probe(k)].index;
    return s == 0 ? entries_.end() : entries_.begin() + (s - 1);
  }
  size_t count(K k) const { return find(k) == entries_.end() ? 0 : 1; }

  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }

  void clear() {
    entries_.clear();
    slots_.clear();
  }

 private:
  // Slot of k, or the empty slot where it belongs. Node addresses are
  // aligned, so their low bits say little: multiply and take the top bits.
  size_t probe(K k) const {
    size_t mask = slots_.size() - 1;
    size_t i = static_cast<size_t>((reinterpret_cast<uintptr_t>(k) * 0x9e3779b97f4a7c15ull) >> shift_) & mask;
    while (slots_[i].index != 0 && slots_[i].key != k) i = (i + 1) & mask;
    return i;
  }

  void grow() {
    size_t n = slots_.empty() ? 64 : slots_.size() * 2;
    slots_.assign(n, Slot{});
    shift_ = 64;
    for (size_t m = n; m > 1; m >>= 1) shift_--;
    entries_.reserve(n / 2);
    for (size_t e = 0; e < entries_.size(); e++) slots_[probe(entries_[e].first)] = Slot{entries_[e].first, static_cast<uint32_t>(e + 1)};
  }

  // The key sits beside the index so that a probe reads one cache line.
  struct Slot {
    K key = nullptr;
    uint32_t index = 0;  // entry index + 1; 0 is an empty slot
  };
  std::vector<value_type> entries_;
  std::vector<Slot> slots_;
  unsigned shift_ = 64;
};

}  // namespace gotypes
