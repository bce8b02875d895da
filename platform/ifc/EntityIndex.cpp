#include "ifc/EntityIndex.h"

#include <algorithm>

namespace ifc {
namespace {

constexpr std::size_t kMostBucketsPerEntity = 4;

}  // namespace

EntityIndex::EntityIndex(BulkVector<const BuildingEntity*> entities) : m_entities(std::move(entities)) {
  if (m_entities.empty()) return;
  const auto largestId = static_cast<std::size_t>(m_entities.back()->id());
  while ((largestId >> m_shift) > kMostBucketsPerEntity * m_entities.size()) ++m_shift;

  m_bucketStarts.reserve((largestId >> m_shift) + 2);
  std::uint32_t position = 0;
  for (const BuildingEntity* entity : m_entities) {
    const auto bucket = static_cast<std::size_t>(entity->id() >> m_shift);
    while (m_bucketStarts.size() <= bucket) m_bucketStarts.push_back(position);
    ++position;
  }
  m_bucketStarts.push_back(position);
}

const BuildingEntity* EntityIndex::Find(int id) const {
  const auto bucket = static_cast<std::size_t>(id >> m_shift);
  if (id < 0 || bucket + 1 >= m_bucketStarts.size()) return nullptr;
  const auto first = m_entities.begin() + m_bucketStarts[bucket];
  const auto last = m_entities.begin() + m_bucketStarts[bucket + 1];
  const auto found = std::ranges::lower_bound(first, last, id, {}, &BuildingEntity::id);
  return found != last && (*found)->id() == id ? *found : nullptr;
}

}  // namespace ifc
