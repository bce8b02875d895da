/*
 * Builds and searches a table of buckets over entities sorted by id. Bucket b holds the positions
 * from `m_bucketStarts[b]` up to `m_bucketStarts[b + 1]`, so a search needs only the entities
 * between two neighbouring entries.
 */
#include "ifc/EntityIndex.h"

#include <algorithm>
#include <numeric>

namespace ifc {
namespace {

constexpr std::size_t kMostBucketsPerEntity = 4;

}  // namespace

// The smallest shift that leaves at most four buckets per entity: for id 1000 and 10 entities,
// 1000 >> 4 is 62, above 40, but 1000 >> 5 is 31.
int EntityIndex::BucketShift(std::size_t largestId, std::size_t count) {
  int shift = 0;
  while ((largestId >> shift) > kMostBucketsPerEntity * count) ++shift;
  return shift;
}

EntityIndex::EntityIndex(BulkVector<const BuildingEntity*> entities) : m_entities(std::move(entities)) {
  if (m_entities.empty()) return;
  const auto largestId = static_cast<std::size_t>(m_entities.back()->id());
  m_shift = BucketShift(largestId, m_entities.size());

  // Counts the entities before each bucket.
  m_bucketStarts.resize((largestId >> m_shift) + 2);
  // Each entity is counted one place further on, so that the running sum excludes its own bucket.
  for (const BuildingEntity* entity : m_entities) ++m_bucketStarts[(entity->id() >> m_shift) + 1];
  std::inclusive_scan(m_bucketStarts.begin(), m_bucketStarts.end(), m_bucketStarts.begin());
}

const BuildingEntity* EntityIndex::FindInBucket(int id, std::uint32_t first, std::uint32_t last) const {
  const auto begin = m_entities.begin() + first;
  const auto end = m_entities.begin() + last;
  const auto found = std::ranges::lower_bound(begin, end, id, {}, &BuildingEntity::id);
  return found != end && (*found)->id() == id ? *found : nullptr;
}

}  // namespace ifc
