// The checker's result maps, keyed by the address of a syntax node. A
// checked package records one entry per identifier, so these maps hold
// hundreds of thousands of entries: one heap node per entry and a chained
// table cost more than the check itself. Here the entries sit in one
// vector, in the order they were first recorded (so walking them is cheap
// and the same on every run), and an open-addressed table of indices finds
// them. The checker appends without looking; the table is built (and keys
// recorded twice folded into their first entry) when the map is next read.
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

  // What operator[](k) = v does, without the lookup: the key's first entry
  // keeps its place and takes the value recorded last.
  void record(K k, V v) { entries_.emplace_back(k, std::move(v)); }

  // The value recorded for k, default-made and appended when there is none.
  // References and iterators are good until the next insertion.
  V& operator[](K k) {
    settle();
    if ((entries_.size() + 1) * 2 > slots_.size()) rehash(entries_.size() + 1);
    size_t h = hash(k);
    Slot& s = slots_[probe(k, h)];
    if (s.index == 0) {
      entries_.emplace_back(k, V());
      s = Slot{static_cast<uint32_t>(entries_.size()), tag(h)};
      indexed_ = entries_.size();
    }
    return entries_[s.index - 1].second;
  }

  iterator find(K k) {
    settle();
    if (entries_.empty()) return entries_.end();
    uint32_t s = slots_[probe(k, hash(k))].index;
    return s == 0 ? entries_.end() : entries_.begin() + (s - 1);
  }
  const_iterator find(K k) const {
    settle();
    if (entries_.empty()) return entries_.end();
    uint32_t s = slots_[probe(k, hash(k))].index;
    return s == 0 ? entries_.end() : entries_.cbegin() + (s - 1);
  }
  size_t count(K k) const { return find(k) == entries_.end() ? 0 : 1; }

  size_t size() const {
    settle();
    return entries_.size();
  }
  bool empty() const { return entries_.empty(); }
  iterator begin() {
    settle();
    return entries_.begin();
  }
  iterator end() {
    settle();
    return entries_.end();
  }
  const_iterator begin() const {
    settle();
    return entries_.cbegin();
  }
  const_iterator end() const {
    settle();
    return entries_.cend();
  }

  void clear() {
    entries_.clear();
    slots_.clear();
    indexed_ = 0;
  }

 private:
  struct Slot {
    uint32_t index = 0;  // entry index + 1; 0 is an empty slot
    uint32_t tag = 0;    // high hash bits, checked before the entry is read
  };

  // Node addresses are aligned, so their low bits say little: multiply and
  // take the top bits.
  static size_t hash(K k) { return static_cast<size_t>(reinterpret_cast<uintptr_t>(k) * 0x9e3779b97f4a7c15ull); }
  static uint32_t tag(size_t h) { return static_cast<uint32_t>(h >> 32); }

  // Slot of k, or the empty slot where it belongs.
  size_t probe(K k, size_t h) const {
    size_t mask = slots_.size() - 1;
    uint32_t t = tag(h);
    size_t i = (h >> shift_) & mask;
    while (slots_[i].index != 0 && (slots_[i].tag != t || entries_[slots_[i].index - 1].first != k))
      i = (i + 1) & mask;
    return i;
  }

  // A table for at least n entries at most half full, over the entries
  // indexed so far (free of repeated keys).
  void rehash(size_t n) const {
    size_t size = 64;
    while (size < 2 * n) size *= 2;
    slots_.assign(size, Slot{});
    shift_ = 64;
    for (size_t m = size; m > 1; m >>= 1) shift_--;
    for (size_t e = 0; e < indexed_; e++) {
      size_t h = hash(entries_[e].first);
      slots_[probe(entries_[e].first, h)] = Slot{static_cast<uint32_t>(e + 1), tag(h)};
    }
  }

  // Indexes the entries that record appended since, folding repeated keys
  // into their first entry.
  void settle() const {
    size_t n = entries_.size();
    if (indexed_ == n) return;
    if (2 * (n + 1) > slots_.size()) rehash(n + 1);
    size_t kept = indexed_;
    for (size_t r = indexed_; r < n; r++) {
      size_t h = hash(entries_[r].first);
      Slot& s = slots_[probe(entries_[r].first, h)];
      if (s.index != 0) {
        entries_[s.index - 1].second = std::move(entries_[r].second);
        continue;
      }
      if (kept != r) entries_[kept] = std::move(entries_[r]);
      s = Slot{static_cast<uint32_t>(kept + 1), tag(h)};
      kept++;
    }
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(kept), entries_.end());
    indexed_ = kept;
  }

  // Mutable: reads settle what record appended, so not even reads may run
  // on several threads at once (the checker and its callers use one).
  mutable std::vector<value_type> entries_;
  mutable std::vector<Slot> slots_;
  mutable unsigned shift_ = 64;
  mutable size_t indexed_ = 0;  // entries the table covers; the rest were recorded since
};

}  // namespace gotypes
