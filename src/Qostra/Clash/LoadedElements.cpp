/*
 * Keeps recently used elements in a list, newest first, with an index by GlobalId, all under one
 * mutex. Entries move between lists by splicing, which keeps the iterators in the index valid.
 * Dropped entries wait in a list for the thread that loaded them, which frees them on its next Add
 * or in FreeSomeLoads.
 */
#include "Qostra/Clash/LoadedElements.h"

namespace Qostra {

std::vector<LoadedElements::Element> LoadedElements::TakeKnown(std::vector<std::string>& globalIds) {
  std::vector<Element> known;
  known.reserve(globalIds.size());
  // The shared pointers handed out keep an element alive even if another worker drops it from the
  // cache meanwhile.
  const std::lock_guard lock(m_mutex);
  std::erase_if(globalIds, [&](const std::string& globalId) {
    const auto entry = m_byGlobalId.find(globalId);
    if (entry == m_byGlobalId.end()) return false;
    m_newestFirst.splice(m_newestFirst.begin(), m_newestFirst, entry->second);
    known.push_back(entry->second->element);
    return true;
  });
  return known;
}

// What is dropped outlives the lock: freeing a solid takes far longer than the rest.
void LoadedElements::Add(Element element) {
  const std::thread::id loader = std::this_thread::get_id();
  Entries added{{element, loader}};
  Entries dropped;
  const std::lock_guard lock(m_mutex);
  // Two workers may load the same element at once. The first one in stays, and the later copy is
  // freed on return. The key is a view of the element's own GlobalId, so an entry must leave the
  // index before its element is freed.
  if (!m_byGlobalId.try_emplace(element->globalId, added.begin()).second) return;
  m_faces += element->solid.GetFacesCount();
  m_newestFirst.splice(m_newestFirst.begin(), added);
  while (IsOverfull()) DropOldest();
  dropped.swap(m_droppedByLoader[loader]);
}

// Each call frees at most one thread's list, so it takes as many calls as there are lists to free
// them all. The first call moves the whole cache into those lists.
void LoadedElements::FreeSomeLoads() {
  Entries freed;
  const std::lock_guard lock(m_mutex);
  while (!m_newestFirst.empty()) DropOldest();
  if (m_droppedByLoader.empty()) return;
  auto loads = m_droppedByLoader.find(std::this_thread::get_id());
  if (loads == m_droppedByLoader.end()) loads = m_droppedByLoader.begin();
  freed.swap(loads->second);
  m_droppedByLoader.erase(loads);
}

bool LoadedElements::IsOverfull() const {
  // With a limit of 1000 faces, an element of 5000 stays while it is alone. When one of 10 faces
  // joins it, the older is dropped and 10 faces remain.
  return m_newestFirst.size() > m_mostElements || (m_faces > m_mostFaces && m_newestFirst.size() > 1);
}

// The caller holds the mutex and has made sure that the list is not empty.
void LoadedElements::DropOldest() {
  const auto oldest = std::prev(m_newestFirst.end());
  m_byGlobalId.erase(oldest->element->globalId);
  m_faces -= oldest->element->solid.GetFacesCount();
  Entries& dropped = m_droppedByLoader[oldest->loader];
  dropped.splice(dropped.begin(), m_newestFirst, oldest);
}

}  // namespace Qostra
