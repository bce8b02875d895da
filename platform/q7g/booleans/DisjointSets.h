#pragma once

#include <numeric>

#include "q7g/booleans/Polyhedron.h"

namespace planar {

// Groups of indices, each named by its root. At first every index is alone.
class DisjointSets {
 public:
  explicit DisjointSets(size_t count) : m_parents(count) { std::iota(m_parents.begin(), m_parents.end(), 0); }

  Index Root(Index item) {
    while (m_parents[item] != item) item = m_parents[item] = m_parents[m_parents[item]];
    return item;
  }
  void Join(Index a, Index b) {
    const Index root = Root(a);
    m_parents[Root(b)] = root;
  }

 private:
  std::vector<Index> m_parents;
};

}  // namespace planar
