#include "Qostra/Clash/LoadedElements.h"

namespace Qostra {
namespace {

// One without faces takes room too.
size_t WeightOf(const LoadedElement& element) { return element.solid.GetFacesCount() + 1; }

}  // namespace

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

// Here and below, what is dropped outlives the lock: freeing a solid takes far longer than the rest.
void LoadedElements::Add(Element element) {
  Elements added{std::move(element)};
  Elements dropped;
  const std::lock_guard lock(m_mutex);
  if (!m_byGlobalId.try_emplace(added.front()->globalId, added.begin()).second) return;
  m_faces += WeightOf(*added.front());
  m_newestFirst.splice(m_newestFirst.begin(), added);
  while (m_faces > m_mostFaces && m_newestFirst.size() > 1) DropOldest(dropped);
}

bool LoadedElements::DropSome() {
  constexpr size_t kAtOnce = 64;
  Elements dropped;
  const std::lock_guard lock(m_mutex);
  while (dropped.size() < kAtOnce && !m_newestFirst.empty()) DropOldest(dropped);
  return !dropped.empty();
}

void LoadedElements::DropOldest(Elements& dropped) {
  dropped.splice(dropped.begin(), m_newestFirst, std::prev(m_newestFirst.end()));
  m_byGlobalId.erase(dropped.front()->globalId);
  m_faces -= WeightOf(*dropped.front());
}

}  // namespace Qostra
