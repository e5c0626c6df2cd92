// The result maps: recorded entries come back in the order first recorded,
// a key recorded twice keeps its first place and its last value, and
// lookups find every key across table rebuilds, whichever way it came in.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "gotypes/node_map.h"

namespace gotypes {
namespace {

struct Node {
  int pad[6];
};

TEST(NodeMap, RecordedInOrderRepeatsFolded) {
  std::vector<Node> nodes(5);
  NodeMap<const Node*, int> m;
  EXPECT_TRUE(m.empty());
  EXPECT_EQ(m.find(&nodes[0]), m.end());
  m.record(&nodes[3], 30);
  m.record(&nodes[1], 10);
  m.record(&nodes[3], 31);  // again: keeps its place, takes the value
  m.record(&nodes[4], 40);
  m.record(&nodes[1], 11);
  ASSERT_EQ(m.size(), 3u);
  std::vector<std::pair<const Node*, int>> got(m.begin(), m.end());
  std::vector<std::pair<const Node*, int>> want = {{&nodes[3], 31}, {&nodes[1], 11}, {&nodes[4], 40}};
  EXPECT_EQ(got, want);
  EXPECT_EQ(m.count(&nodes[0]), 0u);
  EXPECT_EQ(m.find(&nodes[4])->second, 40);

  // Indexing after records sees them, and later records fold into it.
  m[&nodes[0]] = 1;
  EXPECT_EQ(m[&nodes[3]], 31);
  m.record(&nodes[0], 2);
  m.record(&nodes[2], 20);
  const auto& cm = m;
  ASSERT_EQ(cm.size(), 5u);
  EXPECT_EQ(cm.find(&nodes[0])->second, 2);
  EXPECT_EQ(cm.find(&nodes[2])->second, 20);
  EXPECT_EQ(cm.begin()->first, &nodes[3]);
  EXPECT_EQ((cm.end() - 1)->first, &nodes[2]);
}

// Enough keys for several rebuilds, mixing records with indexing, against
// std::map.
TEST(NodeMap, ManyKeysAgainstStdMap) {
  std::vector<Node> nodes(50000);
  NodeMap<const Node*, size_t> m;
  std::map<const Node*, size_t> want;
  std::vector<const Node*> order;
  for (size_t i = 0; i < 120000; i++) {
    const Node* k = &nodes[(i * 7919) % nodes.size()];
    if (!want.count(k)) order.push_back(k);
    want[k] = i;
    if (i % 3 == 0) {
      m[k] = i;
    } else {
      m.record(k, i);
    }
    if (i % 20000 == 0) {
      EXPECT_EQ(m.size(), want.size());
    }
  }
  ASSERT_EQ(m.size(), want.size());
  size_t at = 0;
  for (const auto& [k, v] : m) {
    ASSERT_LT(at, order.size());
    EXPECT_EQ(k, order[at++]);
    EXPECT_EQ(v, want[k]);
  }
  for (auto& [k, v] : want) {
    auto it = m.find(k);
    ASSERT_NE(it, m.end());
    EXPECT_EQ(it->second, v);
  }
}

}  // namespace
}  // namespace gotypes
