#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "q7g/values/PoolAllocator.h"
#include "q7g/values/Vector.h"

// Numbers distinct keys from 0 in the order in which they are first met. A flat table: no allocation for each key.
// `Hash` need not spread its values. Its tables come from the thread's object pool.
template <class Key, class Hash = std::hash<Key>>
class KeyIndex {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;

  explicit KeyIndex(size_t expected = 0) {
    m_keys.reserve(expected);
    Rehash(std::bit_ceil(std::max<size_t>(kFewestSlots, 2 * expected)));
  }

  // The key's number, and whether it is new.
  std::pair<uint32_t, bool> Add(const Key& key) {
    if (2 * m_keys.size() >= m_slots.size()) Rehash(4 * m_slots.size());
    uint32_t& slot = m_slots[SlotOf(key)];
    if (slot != kNone) return {slot, false};
    slot = static_cast<uint32_t>(m_keys.size());
    m_keys.push_back(key);
    return {slot, true};
  }
  uint32_t Find(const Key& key) const { return m_slots[SlotOf(key)]; }

  size_t size() const { return m_keys.size(); }
  const Key& operator[](size_t number) const { return m_keys[number]; }
  auto begin() const { return m_keys.begin(); }
  auto end() const { return m_keys.end(); }

 private:
  static constexpr size_t kFewestSlots = 32;
  static constexpr uint64_t kGoldenRatio = 0x9E3779B97F4A7C15;

  size_t SlotOf(const Key& key) const {
    const uint64_t hash = Hash()(key);
    size_t slot = ((hash ^ hash >> 29) * kGoldenRatio) >> m_shift;
    while (m_slots[slot] != kNone && !(m_keys[m_slots[slot]] == key)) slot = (slot + 1) & (m_slots.size() - 1);
    return slot;
  }
  void Rehash(size_t slotCount) {
    m_slots.assign(slotCount, kNone);
    m_shift = 64 - std::countr_zero(slotCount);
    for (uint32_t number = 0; number < m_keys.size(); ++number) m_slots[SlotOf(m_keys[number])] = number;
  }

  MbPoolVector<Key> m_keys;
  MbPoolVector<uint32_t> m_slots;
  int m_shift = 0;
};

struct PointHash {
  uint64_t operator()(const MbCartPoint3D& point) const {
    // Adding 0 turns -0 into 0, which it equals.
    const auto bits = [](double coordinate) { return std::bit_cast<uint64_t>(coordinate + 0.0); };
    return bits(point.x) + std::rotl(bits(point.y), 21) * 31 + std::rotl(bits(point.z), 42) * 1021;
  }
};

// Welds points of exactly equal coordinates.
using PointIndex = KeyIndex<MbCartPoint3D, PointHash>;

// The key for the way from one numbered point to another.
constexpr uint64_t DirectedKey(uint32_t from, uint32_t to) { return uint64_t{from} << 32 | to; }
// One key for both directions between two numbered points.
constexpr uint64_t UndirectedKey(uint32_t a, uint32_t b) { return uint64_t{std::min(a, b)} << 32 | std::max(a, b); }
