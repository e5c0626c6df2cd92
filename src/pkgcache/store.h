// The package cache's directory: where it is, how big it may grow, and
// entry files read, written and trimmed there. Nothing here fails loudly:
// a directory that cannot be made, read or written only makes every
// lookup a miss.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pkgcache/hash.h"

namespace pkgcache {

constexpr uint64_t kDefaultMaxBytes = 300ull << 20;

struct Settings {
  bool enabled = false;
  std::string dir;  // the cache's root; entries live in its "packages" directory
  uint64_t maxBytes = kDefaultMaxBytes;
};

// $KORVANA_CACHE ("off" turns the cache off), else
// $XDG_CACHE_HOME/korvana_stub, else $HOME/.cache/korvana_stub; the size
// limit from $KORVANA_CACHE_MAX in bytes, with an optional K, M or G.
Settings settingsFromEnv();

class Store {
 public:
  explicit Store(Settings s);
  Store(Store&&) noexcept;
  Store& operator=(Store&&) noexcept;
  ~Store();  // after flush()
  bool enabled() const { return settings_.enabled; }
  const std::string& entriesDir() const { return entries_; }
  std::string entryPath(const Key& key) const;

  // The entry's bytes, or nothing when there is none or it cannot be read
  // (or the directory was not there when this process first looked). A
  // hit marks the entry as used for trimming.
  std::optional<std::string> read(const Key& key);
  // Whether there is an entry, or this process writes one.
  bool has(const Key& key) const;
  void remove(const Key& key);
  // Writes through a temporary file renamed into place, so readers see the
  // old entry, the new one or none. Failures are ignored. The writing is
  // done by a thread of its own, in order, while the process goes on; an
  // entry that needs others is not written when one of those could not be
  // written. flush() waits for them all; the process does before it ends.
  void write(const Key& key, std::string bytes, std::vector<Key> needs = {});
  void flush();
  // Removes entries used least recently until the directory holds at most
  // three quarters of the limit, and temporary files left by processes that
  // died. Called after writes, at most once a minute across processes unless
  // this process alone wrote a sixteenth of the limit.
  void trim();

 private:
  class Writer;
  int open(const Key& key);  // -1 when there is none
  std::optional<std::string> readOpened(int fd);
  Settings settings_;
  std::string entries_;
  int absent_ = -1;  // whether entries_ was missing when first looked at; -1: not looked at yet
  std::unique_ptr<Writer> writer_;
};

}  // namespace pkgcache
