#pragma once

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

// Sets of the numbers from 0. Each set is known by its lowest member.
class DisjointSets {
 public:
  explicit DisjointSets(size_t count) : m_parent(count) { std::iota(m_parent.begin(), m_parent.end(), 0u); }

  uint32_t Find(uint32_t member) {
    while (m_parent[member] != member) member = m_parent[member] = m_parent[m_parent[member]];
    return member;
  }
  void Join(uint32_t a, uint32_t b) {
    a = Find(a);
    b = Find(b);
    m_parent[std::max(a, b)] = std::min(a, b);
  }

 private:
  std::vector<uint32_t> m_parent;
};
