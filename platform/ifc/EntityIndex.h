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

  const BuildingEntity* Find(int id) const {
    const auto bucket = static_cast<std::size_t>(id >> m_shift);
    if (id < 0 || bucket + 1 >= m_bucketStarts.size()) return nullptr;
    const std::uint32_t first = m_bucketStarts[bucket];
    const std::uint32_t last = m_bucketStarts[bucket + 1];
    if (m_shift == 0) return first != last ? m_entities[first] : nullptr;
    return FindInBucket(id, first, last);
  }

  // The buckets that ids up to `largestId` fall into when there are `count` entities: an id lies in bucket
  // `id >> BucketShift(...)`. A shift of 0 gives each id a bucket of its own.
  static int BucketShift(std::size_t largestId, std::size_t count);

 private:
  const BuildingEntity* FindInBucket(int id, std::uint32_t first, std::uint32_t last) const;

  BulkVector<const BuildingEntity*> m_entities;
  BulkVector<std::uint32_t> m_bucketStarts;  // An id lies in bucket `id >> m_shift`.
  int m_shift = 0;
};

}  // namespace ifc
