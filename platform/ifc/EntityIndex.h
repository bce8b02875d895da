#pragma once

#include <cstdint>
#include <span>

#include "ifc/BulkMemory.h"
#include "ifc/Entity.h"

namespace ifc {

// Finds entities by id, in constant time unless the ids crowd into a tiny part of their range.
class EntityIndex {
 public:
  EntityIndex() = default;

  // The entities are in ascending order of their ids, which are distinct and not negative.
  explicit EntityIndex(BulkVector<const BuildingEntity*> entities);

  std::span<const BuildingEntity* const> Entities() const { return m_entities; }
  const BuildingEntity* Find(int id) const;

 private:
  BulkVector<const BuildingEntity*> m_entities;
  BulkVector<std::uint32_t> m_bucketStarts;  // An id lies in bucket `id >> m_shift`.
  int m_shift = 0;
};

}  // namespace ifc
