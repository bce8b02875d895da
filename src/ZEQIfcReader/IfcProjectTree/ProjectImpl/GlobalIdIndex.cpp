/*
 * Finds roots by GlobalId through hashing with linear probing: both the constructor and the lookup
 * start at the hashed slot and step on, wrapping at the end, until they meet the same GlobalId or
 * a free slot.
 */
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/GlobalIdIndex.h"

#include <bit>
#include <functional>

namespace ifcapi {

GlobalIdIndex::GlobalIdIndex(std::span<const IfcRoot* const> roots) {
  // Three roots give bit_ceil(7) = 8 slots. The extra one guarantees a free slot, without which
  // probing would not end.
  m_slots.resize(std::bit_ceil(2 * roots.size() + 1));
  for (const IfcRoot* root : roots) {
    if (!root->m_GlobalId) continue;
    const std::string_view globalId = *root->m_GlobalId;
    for (std::size_t slot = FirstSlot(globalId);; slot = (slot + 1) & (m_slots.size() - 1)) {
      if (!m_slots[slot]) {
        m_slots[slot] = root;
        ++m_count;
        break;
      }
      if (*m_slots[slot]->m_GlobalId == globalId) break;
    }
  }
}

const IfcRoot* GlobalIdIndex::Find(std::string_view globalId) const {
  if (m_slots.empty()) return nullptr;
  for (std::size_t slot = FirstSlot(globalId);; slot = (slot + 1) & (m_slots.size() - 1)) {
    const IfcRoot* root = m_slots[slot];
    if (!root || *root->m_GlobalId == globalId) return root;
  }
}

std::size_t GlobalIdIndex::FirstSlot(std::string_view globalId) const {
  return std::hash<std::string_view>{}(globalId) & (m_slots.size() - 1);
}

}  // namespace ifcapi
