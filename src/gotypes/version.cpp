/*
 * Turns version strings and build constraints into the N of go1.N, with -1 for no version.
 * fileGoMinor parses each build line and passes the root to minVersion, which walks the expression
 * and reads its tags with goMinor. Separately, one atomic holds the go/types release, filled on
 * first request or by the setter.
 */
#include "gotypes/version.h"

#include <atomic>

#include "base/goroot.h"
#include "gobuild/constraint.h"
#include "gobuild/context.h"

namespace gotypes {

int goMinor(std::string_view s) {
  if (s == "go1") return 0;
  if (s.substr(0, 4) != "go1.") return -1;
  size_t i = 4;
  int n = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9' && n < 100000) n = n * 10 + (s[i++] - '0');
  // A lone 0 passes but a leading zero does not: "go1.0" gives 0, "go1.021" gives -1.
  if (i == 4 || (s[4] == '0' && i > 5)) return -1;
  if (i == s.size()) return n;
  std::string_view rest = s.substr(i);
  if (rest[0] == '.' || rest.substr(0, 2) == "rc" || rest.substr(0, 4) == "beta") {
    size_t j = rest[0] == '.' ? 1 : rest[0] == 'r' ? 2 : 4;
    if (j == rest.size()) return -1;
    for (; j < rest.size(); j++)
      if (rest[j] < '0' || rest[j] > '9') return -1;
    return n;
  }
  return -1;
}

namespace {

// The minimum version the expression implies where sign > 0 (its negation
// where sign < 0); -1 for none. Of two alternatives the lower holds, of two
// conditions that must both hold the higher.
int minVersion(const gobuild::Constraint& c, int n, int sign) {
  if (n < 0) return -1;
  const gobuild::Constraint::Node& node = c.nodes[n];
  switch (node.op) {
    case gobuild::Constraint::Op::Tag: {
      if (sign < 0) return -1;
      std::string_view t = node.tag;
      if (t == "go1") return 0;
      if (t.substr(0, 4) != "go1.") return -1;
      // Stricter than goMinor, which accepts "go1.21.3" and "go1.21rc1"; as tags these imply no
      // version.
      for (size_t i = 4; i < t.size(); i++)
        if (t[i] < '0' || t[i] > '9') return -1;
      return goMinor(t);
    }
    case gobuild::Constraint::Op::Not: return minVersion(c, node.x, -sign);
    case gobuild::Constraint::Op::And:
    case gobuild::Constraint::Op::Or: {
      int x = minVersion(c, node.x, sign), y = minVersion(c, node.y, sign);
      // Negation swaps the two operators. "go1.21 && linux" gives max(21, -1) = 21, "go1.21 ||
      // linux" gives min(21, -1) = -1.
      bool both = (node.op == gobuild::Constraint::Op::And) == (sign > 0);
      return both ? std::max(x, y) : std::min(x, y);
    }
  }
  return -1;
}

std::atomic<int> release{-1};

}  // namespace

int fileGoMinor(const gosrc::File* f) {
  if (!f) return -1;
  // The last line that parses decides, as in the toolchain.
  int minor = -1;
  for (const gosrc::Comment* c : f->buildLines) {
    if (!gobuild::isGoBuild(c->text)) continue;
    base::Result<gobuild::Constraint> r = gobuild::parseConstraint(c->text);
    // A later line that parses but implies no version sets this back to -1.
    if (r.ok()) minor = minVersion(*r, r->root, 1);
  }
  return minor;
}

int goTypesRelease() {
  int r = release.load(std::memory_order_relaxed);
  // Negative means not known yet. Relaxed order is enough, as the number guards no other data.
  if (r < 0) {
    r = base::goroot::minorInUse();
    release.store(r, std::memory_order_relaxed);
  }
  return r;
}

void setGoTypesRelease(int minor) { release.store(minor, std::memory_order_relaxed); }

}  // namespace gotypes
