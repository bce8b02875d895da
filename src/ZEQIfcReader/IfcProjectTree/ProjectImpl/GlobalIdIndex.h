#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "ifc/classes/IfcRoot.h"

namespace ifcapi {

// The roots of a model by GlobalId. The table is open: one array of slots and no node for each root, since a model
// may hold a million of them.
class GlobalIdIndex {
 public:
  GlobalIdIndex() = default;
  // Roots without a GlobalId stay out; of roots that share one, the first counts.
  explicit GlobalIdIndex(std::span<const IfcRoot* const> roots);

  // Null when no root has that GlobalId.
  const IfcRoot* Find(std::string_view globalId) const;
  std::size_t size() const { return m_count; }

 private:
  std::size_t FirstSlot(std::string_view globalId) const;

  std::vector<const IfcRoot*> m_slots;  // A power of two of them, at least twice as many as roots; null when free.
  std::size_t m_count = 0;
};

}  // namespace ifcapi
