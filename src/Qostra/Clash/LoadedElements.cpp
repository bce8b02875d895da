#include "Qostra/Clash/LoadedElements.h"

namespace Qostra {

std::vector<LoadedElements::Element> LoadedElements::TakeKnown(std::vector<std::string>& globalIds) {
  std::vector<Element> known;
  known.reserve(globalIds.size());
  const std::lock_guard lock(m_mutex);
  std::erase_if(globalIds, [&](const std::string& globalId) {
    const auto entry = m_byGlobalId.find(globalId);
    if (entry == m_byGlobalId.end()) return false;
    m_newestFirst.splice(m_newestFirst.begin(), m_newestFirst, entry->second);
    known.push_back(*entry->second);
    return true;
  });
  return known;
}

// What is dropped outlives the lock: freeing a solid takes far longer than the rest.
void LoadedElements::Add(Element element) {
  Elements added{std::move(element)};
  Elements dropped;
  const std::lock_guard lock(m_mutex);
  if (!m_byGlobalId.try_emplace(added.front()->globalId, added.begin()).second) return;
  m_faces += added.front()->solid.GetFacesCount();
  m_newestFirst.splice(m_newestFirst.begin(), added);
  while (IsOverfull()) DropOldest(dropped);
}

bool LoadedElements::IsOverfull() const {
  return m_newestFirst.size() > m_mostElements || (m_faces > m_mostFaces && m_newestFirst.size() > 1);
}

void LoadedElements::DropOldest(Elements& dropped) {
  dropped.splice(dropped.begin(), m_newestFirst, std::prev(m_newestFirst.end()));
  m_byGlobalId.erase(dropped.front()->globalId);
  m_faces -= dropped.front()->solid.GetFacesCount();
}

}  // namespace Qostra
