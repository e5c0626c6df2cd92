// The package cache's directory: where it is, how big it may grow, and
// entry files read, written and trimmed there. Nothing here fails loudly:
// a directory that cannot be made, read or written only makes every
// lookup a miss.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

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
  bool enabled() const { return settings_.enabled; }
  const std::string& entriesDir() const { return entries_; }
  std::string entryPath(const Key& key) const;

  // The entry's bytes, or nothing when there is none or it cannot be read.
  // A hit marks the entry as used for trimming.
  std::optional<std::string> read(const Key& key);
  bool has(const Key& key) const;
  void remove(const Key& key);
  // Writes through a temporary file renamed into place, so readers see the
  // old entry, the new one or none. Failures are ignored.
  void write(const Key& key, const std::string& bytes);
  // Removes entries used least recently until the directory holds at most
  // three quarters of the limit, and temporary files left by processes that
  // died. Called after writes, at most once a minute across processes unless
  // this process alone wrote a sixteenth of the limit.
  void trim();

 private:
  void maybeTrim();
  int open(const Key& key);  // -1 when there is none
  std::optional<std::string> readOpened(int fd);
  Settings settings_;
  std::string entries_;
  uint64_t written_ = 0;
  bool madeDir_ = false;
};

}  // namespace pkgcache
